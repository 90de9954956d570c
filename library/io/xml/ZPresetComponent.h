// ZPresetComponent.h
//
// The preset part an object with presets of its own carries (the signal generator, the
// envelope generator): its preset type, the current preset's id and name, and the event
// fired after a preset was loaded into the object. The current-preset record travels with
// the object's settings as ZCurrentPreset stores it ("CurrentPresetID" only; the name is
// its last part). The preset lists, bars and buttons of the preset manager attach here.
//
//   ZPresetComponent presets;
//   presets.SetPresetType(this, "ZSignalGenerator");
//   presets.StoreCurrentPreset(context);      // inside the owner's Store
//
// Allocates when texts change; the thread that runs the owner's Store.
#pragma once

#include "library/core/string/ZString.h"
#include "library/core/sync/ZEvent.h"

class ZPresetObject;
struct ZXMLStoreContext;

// The payload of the preset-changed event: {queue, the object the preset was loaded into}.
struct ZPresetChangedEvent {
  ZEventQueue* queue;
  ZPresetObject* target;
};

class ZPresetComponent {
public:
  ZPresetComponent() = default;
  ZPresetComponent(const ZPresetComponent&) = delete;
  ZPresetComponent& operator=(const ZPresetComponent&) = delete;

  // The object whose presets these are and the type they are listed and stored under; a
  // change of type or sub-name forgets the current preset.
  void SetPresetType(ZPresetObject* owner, const ZString& type, ZPresetObject* target = nullptr,
                     const ZString& subName = ZString());
  const ZString& GetPresetType() const { return type_; }
  const ZString& GetSubName() const { return subName_; }
  ZPresetObject* GetOwner() const { return owner_; }
  ZPresetObject* GetTarget() const { return target_; }

  // Saves or loads the current-preset record on the context's element (ZCurrentPreset).
  void StoreCurrentPreset(const ZXMLStoreContext& context);

  ZString CurrentPresetID;
  ZString CurrentPresetName;
  ZEventT<ZPresetChangedEvent> PresetChanged;

private:
  ZPresetObject* owner_ = nullptr;
  ZPresetObject* target_ = nullptr;
  ZString type_;
  ZString subName_;
};
