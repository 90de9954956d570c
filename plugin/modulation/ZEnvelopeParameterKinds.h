// ZEnvelopeParameterKinds.h
//
// The parameter kinds that expose an envelope generator's settings: a time, a linear
// gain, a percentage and a logarithmic frequency, each bound to a ZADSR. A host or editor
// change marks the generator for recomputation; applying a value makes all fourteen
// settings the working values at once, so the envelope never runs with half-applied
// settings. The binding (which numbers the parameter reads and writes) is made by
// ZADSRParameters.
//
//   ZParameterEnvelopeTime attack(0.0, 10.0);
//   attack.SetEnvelope(&adsr);
//   attack.SetNormalized(0.5);               // adsr.RebuildFlag set
//   attack.SyncProcessing();                 // adsr.Active = adsr.Stored
//
// SetNormalized runs on the host's threads and never allocates.
#pragma once

#include "library/modulation/ZADSR.h"
#include "plugin/modulation/ZGainValue.h"
#include "plugin/parameters/ZParameterLogFrequency.h"
#include "plugin/parameters/ZParameterPercent.h"
#include "plugin/parameters/ZParameterTime.h"

// What ZADSRParameters needs of every envelope-bound kind.
class ZEnvelopeBinding {
public:
  virtual ZValueParameter& Parameter() = 0;
  virtual ZValue& BoundValue() = 0;
  // Subscribes the parameter's answer to a change the envelope made itself (once).
  virtual void SubscribeStageEvent(ZEventT<ZADSRChange>& event) = 0;

  ZADSR* GetEnvelope() const { return envelope_; }
  void SetEnvelope(ZADSR* envelope) { envelope_ = envelope; }

protected:
  ~ZEnvelopeBinding() = default;

  ZADSR* envelope_ = nullptr;
};

template <class Base>
class ZEnvelopeBoundT : public Base, public ZEnvelopeBinding {
public:
  using Base::Base;

  ZValueParameter& Parameter() override { return *this; }
  ZValue& BoundValue() override { return this->Value(); }
  void SubscribeStageEvent(ZEventT<ZADSRChange>& event) override {
    event.SubscribeOnce(this, &ZEnvelopeBoundT::OnStageEvent);
  }

  // The base behaviour, then the envelope's changed flag.
  void SetNormalized(double n) override {
    Base::SetNormalized(n);
    if (envelope_) envelope_->RebuildFlag = true;
  }
  // The base behaviour, then every working value := its settings value.
  void SyncProcessing() override {
    Base::SyncProcessing();
    if (envelope_) envelope_->Active = envelope_->Stored;
  }

private:
  // The envelope changed the setting itself: tell host and editor.
  void OnStageEvent(const ZADSRChange&) { this->Changed(true, false, true); }
};

class ZParameterEnvelopeTime : public ZEnvelopeBoundT<ZParameterTime> {
public:
  ZParameterEnvelopeTime(double min = 0.0, double max = 10.0) : ZEnvelopeBoundT<ZParameterTime>(min, max) {}
};

// A level 0..1 shown in decibels; built at 1 (number and default).
class ZParameterEnvelopeGain : public ZEnvelopeBoundT<ZParameterGainRamp> {
public:
  ZParameterEnvelopeGain() {
    Value().Set(1.0);
    Value().SetDefault(1.0);
  }
};

class ZParameterEnvelopePercent : public ZEnvelopeBoundT<ZParameterPercent> {
public:
  ZParameterEnvelopePercent(double min = 0.0, double max = 1.0) : ZEnvelopeBoundT<ZParameterPercent>(min, max) {}
};

// log10 of a frequency; built for 20 Hz .. 20 kHz.
class ZParameterEnvelopeLogFrequency : public ZEnvelopeBoundT<ZParameterLogFrequency> {
public:
  ZParameterEnvelopeLogFrequency()
      : ZEnvelopeBoundT<ZParameterLogFrequency>(1.3010299956639813, 4.301029995663981) {}
};
