// VST3Base.h
//
// Our own declarations of the VST 3 binary interface for Linux x86-64: the scalar types,
// result codes, interface ids, `FUnknown` and the reference helpers, the plug-in base and
// factory interfaces and the byte stream. Layouts follow the published ABI: natural
// alignment, an interface is its pure virtual methods in published order after
// `queryInterface`, `addRef` and `release`, and no interface has a virtual destructor.
//
// Interface ids are stored the non-COM way used on Linux: each of the four 32-bit words
// most significant byte first.
//
//   vst3::FUnknownPtr<vst3::IComponent> component(unknown);   // queries, owns the answer
//   if (component) component->setActive(true);
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using CString = const char8*;
using FIDString = const char8*;
using TUID = char[16];
using tresult = int32;

enum : tresult {
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = 0,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};

// A 16-byte id (interface id or class id) in its stored byte order.
struct FUID {
  uint8 bytes[16];

  // The id whose four 32-bit words read w0..w3 (each stored most significant byte first).
  static constexpr FUID FromWords(uint32 w0, uint32 w1, uint32 w2, uint32 w3) {
    FUID id{};
    const uint32 words[4] = {w0, w1, w2, w3};
    for (int w = 0; w < 4; ++w)
      for (int b = 0; b < 4; ++b) id.bytes[w * 4 + b] = uint8(words[w] >> (24 - 8 * b));
    return id;
  }
  static FUID FromTUID(const TUID tuid) {
    FUID id;
    std::memcpy(id.bytes, tuid, 16);
    return id;
  }
  // Word i (0..3) as read back from the stored bytes.
  constexpr uint32 Word(int i) const {
    return uint32(bytes[i * 4]) << 24 | uint32(bytes[i * 4 + 1]) << 16 |
           uint32(bytes[i * 4 + 2]) << 8 | uint32(bytes[i * 4 + 3]);
  }
  void ToTUID(TUID out) const { std::memcpy(out, bytes, 16); }
  const char* Data() const { return reinterpret_cast<const char*>(bytes); }
  // 32 upper-case hexadecimal digits plus a terminating zero.
  void ToString(char out[33]) const;
  bool IsZero() const;
  friend bool operator==(const FUID& a, const FUID& b) { return std::memcmp(a.bytes, b.bytes, 16) == 0; }
};

// Compares 16 id bytes at `a` (any alignment) with `b`: two 64-bit comparisons.
inline bool IIDEqual(const void* a, const FUID& b) {
  uint64 a0, a1, b0, b1;
  std::memcpy(&a0, a, 8);
  std::memcpy(&a1, static_cast<const char*>(a) + 8, 8);
  std::memcpy(&b0, b.bytes, 8);
  std::memcpy(&b1, b.bytes + 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

class FUnknown {
public:
  virtual tresult queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
  static constexpr FUID iid = FUID::FromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

// Answers `I` for `self` when `iid` names it: one reference added, obj set, true. The
// reference goes through Self's own addRef without a virtual call (an object has one
// count, whichever class asks).
template <class I, class Self>
inline bool QueryAs(Self* self, const TUID iid, void** obj) {
  if (!IIDEqual(iid, I::iid) || !obj) return false;
  *obj = static_cast<I*>(self);
  self->Self::addRef();
  return true;
}

// An owning interface pointer: adds a reference when copied, releases when it lets go.
template <class I>
class IPtr {
public:
  IPtr() = default;
  // Adds a reference unless `addRef` is false (the pointer then adopts the caller's one).
  IPtr(I* p, bool addRef = true) : ptr_(p) {
    if (ptr_ && addRef) ptr_->addRef();
  }
  IPtr(const IPtr& other) : IPtr(other.ptr_) {}
  IPtr(IPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
  ~IPtr() { reset(); }
  IPtr& operator=(const IPtr& other) {
    if (this != &other) {
      if (other.ptr_) other.ptr_->addRef();
      reset();
      ptr_ = other.ptr_;
    }
    return *this;
  }
  IPtr& operator=(IPtr&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = other.ptr_;
      other.ptr_ = nullptr;
    }
    return *this;
  }
  void reset() {
    if (ptr_) ptr_->release();
    ptr_ = nullptr;
  }
  // Takes over one reference the caller holds.
  void adopt(I* p) {
    reset();
    ptr_ = p;
  }
  I* get() const { return ptr_; }
  I* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

protected:
  I* ptr_ = nullptr;
};

// The `I` interface of an object, asked through `queryInterface`; null when it has none.
template <class I>
class FUnknownPtr : public IPtr<I> {
public:
  explicit FUnknownPtr(FUnknown* unknown) {
    void* obj = nullptr;
    if (unknown && unknown->queryInterface(I::iid.Data(), &obj) == kResultOk) this->ptr_ = static_cast<I*>(obj);
  }
};

class IDependent : public FUnknown {
public:
  enum ChangeMessage : int32 { kWillChange, kChanged, kDestroyed, kWillDestroy };
  virtual void update(FUnknown* changedUnknown, int32 message) = 0;
  static constexpr FUID iid = FUID::FromWords(0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E);
};

class IPluginBase : public FUnknown {
public:
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;
  static constexpr FUID iid = FUID::FromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

class IBStream : public FUnknown {
public:
  enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur, kIBSeekEnd };
  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* pos) = 0;
  static constexpr FUID iid = FUID::FromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};

struct PFactoryInfo {
  enum FactoryFlags : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4,
  };
  char8 vendor[64];
  char8 url[256];
  char8 email[128];
  int32 flags;
};

struct PClassInfo {
  enum : int32 { kManyInstances = 0x7FFFFFFF };
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char8 name[64];
};

struct PClassInfo2 {
  TUID cid;
  int32 cardinality;
  char8 category[32];
  char8 name[64];
  uint32 classFlags;
  char8 subCategories[128];
  char8 vendor[64];
  char8 version[64];
  char8 sdkVersion[64];
};

class IPluginFactory : public FUnknown {
public:
  virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 countClasses() = 0;
  virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
  virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;
  static constexpr FUID iid = FUID::FromWords(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
};

class IPluginFactory2 : public IPluginFactory {
public:
  virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;
  static constexpr FUID iid = FUID::FromWords(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
};

// Copies `text` into a fixed 8-bit field of `size` bytes: cut to size - 1, zero-filled.
void CopyText8(char8* field, size_t size, const char* text);

static_assert(sizeof(PFactoryInfo) == 452);
static_assert(sizeof(PClassInfo) == 116);
static_assert(sizeof(PClassInfo2) == 440);

} // namespace vst3
