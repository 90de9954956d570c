// AEffEditor.h
//
// The editor base of our VST 2.4 layer, driven by the effect's editor opcodes. It keeps
// the host's parent window while open; its defaults report no rectangle and handle no
// keys, wheel or knob mode.
#pragma once

#include "library/platform/vst2/VST2Types.h"

namespace vst2 {

class AudioEffect;

class AEffEditor {
public:
  explicit AEffEditor(AudioEffect* effect = nullptr);
  virtual ~AEffEditor();
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  virtual AudioEffect* getEffect();
  // False with *rect null: no editor size.
  virtual bool getRect(ERect** rect);
  // Keeps the parent window; false.
  virtual bool open(void* ptr);
  // Forgets the parent window.
  virtual void close();
  virtual bool isOpen();
  virtual void idle();
  virtual bool onKeyDown(VstKeyCode& keyCode);
  virtual bool onKeyUp(VstKeyCode& keyCode);
  virtual bool onWheel(float distance);
  virtual bool setKnobMode(int32 mode);

protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
};

} // namespace vst2
