// FObject.h
//
// The reference-counted base object of our VST 3 layer. It starts with one reference
// (the creator's), destroys itself when the last one is released, answers `FUnknown` and
// `IDependent`, and knows the chain of class-name texts of the classes derived from it
// (`isTypeOf`). Dependents registered with `addDependent` hear of `changed` at once.
//
//   class MyObject : public vst3::FObject, public vst3::IPlugFrame {
//   public:
//     VST3_OBJECT_METHODS(MyObject, FObject)
//     VST3_REFCOUNT_METHODS(FObject)
//     tresult queryInterface(const TUID iid, void** obj) override {
//       if (QueryAs<IPlugFrame>(this, iid, obj)) return kResultOk;
//       return FObject::queryInterface(iid, obj);
//     }
//   };
//
// The reference count is atomic; the dependents list has its own lock.
#pragma once

#include "library/platform/ZMutex.h"
#include "library/platform/vst3/VST3Base.h"

#include <atomic>
#include <mutex>
#include <vector>

// Class-name methods of a class derived from FObject: isA() answers `className`;
// isTypeOf answers it and, when asked to, the base's chain.
#define VST3_OBJECT_METHODS(className, baseClass)                                          \
  static const char* getFClassID() { return #className; }                                 \
  const char* isA() const override { return getFClassID(); }                               \
  bool isA(const char* name) const override { return isTypeOf(name, false); }              \
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {                \
    return ::vst3::FObject::SameClassName(name, getFClassID()) ||                         \
           (askBaseClass && baseClass::isTypeOf(name, true));                               \
  }

// The same with a class-name text that differs from the C++ name ("Vst::AudioBus").
#define VST3_OBJECT_METHODS_NAMED(classNameText, baseClass)                                \
  static const char* getFClassID() { return classNameText; }                              \
  const char* isA() const override { return getFClassID(); }                               \
  bool isA(const char* name) const override { return isTypeOf(name, false); }              \
  bool isTypeOf(const char* name, bool askBaseClass = true) const override {                \
    return ::vst3::FObject::SameClassName(name, getFClassID()) ||                         \
           (askBaseClass && baseClass::isTypeOf(name, true));                               \
  }

// addRef and release of a class with several interface bases, served by `baseClass`.
#define VST3_REFCOUNT_METHODS(baseClass)                                                    \
  ::vst3::uint32 addRef() override { return baseClass::addRef(); }                          \
  ::vst3::uint32 release() override { return baseClass::release(); }

namespace vst3 {

class FObject : public IDependent {
public:
  FObject() = default;
  FObject(const FObject&) = delete;
  FObject& operator=(const FObject&) = delete;

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override;
  // Destroys the object when the count reaches 0; answers the new count.
  uint32 release() override;
  void update(FUnknown* changedUnknown, int32 message) override;

  virtual ~FObject();
  virtual bool isA(const char* name) const { return isTypeOf(name, false); }
  virtual const char* isA() const { return getFClassID(); }
  virtual bool isTypeOf(const char* name, bool askBaseClass = true) const;
  virtual void addDependent(IDependent* dependent);
  virtual void removeDependent(IDependent* dependent);
  // Calls update(this, message) on every dependent, on the calling thread.
  virtual void changed(int32 message = kChanged);
  // No deferred queue in this layer: the same as changed.
  virtual void deferUpdate(int32 message = kChanged);
  virtual void updateDone(int32 message);
  virtual bool isEqualInstance(FUnknown* other);

  static const char* getFClassID() { return "FObject"; }
  FUnknown* unknownCast() { return static_cast<FUnknown*>(static_cast<IDependent*>(this)); }
  int32 getRefCount() const { return refCount_.load(std::memory_order_relaxed); }

  static bool SameClassName(const char* a, const char* b);

private:
  std::atomic<int32> refCount_{1};
  ZMutex dependentsLock_;
  std::vector<IDependent*> dependents_;
};

// `obj` as the FObject-derived class T when its class chain names T, else null.
template <class T>
T* FCast(FObject* obj) {
  return obj && obj->isTypeOf(T::getFClassID(), true) ? static_cast<T*>(obj) : nullptr;
}

// Inline: hosts and the layer query often, and the chain of bases should cost no calls.
inline tresult FObject::queryInterface(const TUID iid, void** obj) {
  if (!obj) return kInvalidArgument;
  if (IIDEqual(iid, FUnknown::iid) || IIDEqual(iid, IDependent::iid)) {
    addRef();
    *obj = static_cast<IDependent*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

inline uint32 FObject::addRef() { return uint32(refCount_.fetch_add(1, std::memory_order_relaxed) + 1); }

inline uint32 FObject::release() {
  int32 count = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) {
    delete this;
    return 0;
  }
  return uint32(count);
}

} // namespace vst3
