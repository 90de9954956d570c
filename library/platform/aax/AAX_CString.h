// AAX_CString.h
//
// The 8-bit text the AAX layer passes across its interfaces: `AAX_IString` (get and set,
// what out-parameters take) and `AAX_CString`, its owning implementation.
//
//   AAX_CString name;
//   effect->GetParameterName("0", &name);
//   std::puts(name.Get());
#pragma once

#include <cstdint>
#include <string>

class AAX_IString {
public:
  virtual ~AAX_IString() = default;
  virtual const char* Get() const = 0;
  // Null sets the empty text.
  virtual void Set(const char* text) = 0;
  virtual uint32_t Length() const = 0;
};

class AAX_CString final : public AAX_IString {
public:
  AAX_CString() = default;
  AAX_CString(const char* text) { Set(text); }
  AAX_CString(std::string text) : text_(std::move(text)) {}

  const char* Get() const override { return text_.c_str(); }
  void Set(const char* text) override { text_ = text ? text : ""; }
  uint32_t Length() const override { return uint32_t(text_.size()); }

  const std::string& StdString() const { return text_; }
  bool operator==(const char* other) const { return other && text_ == other; }
  bool operator==(const AAX_CString& other) const { return text_ == other.text_; }

private:
  std::string text_;
};
