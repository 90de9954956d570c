/*
 * Holds the integer list parser, which stands alone, and the set-up, activity test and teardown of
 * a processor bank. The bank's activity test adds its own switch to the base's check of the owner.
 */
#include "plugin/engine/ZProcessorBank.h"

#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"

#include <algorithm>
#include <climits>

// Appends to `out` without clearing it. With ',' the text "-5x9,a" gives -5 and 0.
void ParseIntList(const ZString& text, char16_t separator, std::vector<int32_t>& out, int32_t fallback) {
  const int32_t length = text.Length();
  int32_t i = 0;
  while (i < length) {
    int32_t end = i;
    while (end < length && text[end] != separator) ++end;
    if (end == i) {
      out.push_back(fallback);  // an empty field
    } else {
      // Sign and digits up to the first other character; none read gives 0.
      int32_t j = i;
      const bool negative = text[j] == u'-';
      if (negative) ++j;
      int64_t value = 0;
      for (; j < end && text[j] >= u'0' && text[j] <= u'9'; ++j) {
        // Capping at 2147483648 after each digit keeps the 64-bit value from overflowing on long
        // input, yet still lets a negative number reach INT32_MIN; the final clamp lowers a
        // positive one to 2147483647.
        value = value * 10 + int64_t(text[j] - u'0');
        if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
      }
      if (negative) value = -value;
      out.push_back(int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
    }
    // A separator that ends the text opens no further field.
    i = end + 1;
  }
}

ZProcessorBankBase::~ZProcessorBankBase() = default;

// Without an owner there is nothing to mute, so the result is true.
bool ZProcessorBankBase::IsActive() const { return !(owner_ && owner_->HasState(ZAudioPlugin::kMuted)); }

ZProcessorBank::ZProcessorBank(ZAudioPlugin* owner) : ZProcessorBankBase(owner) {
  Enabled.Init(nullptr, ZString("Enabled"), ZString(), ZString(), true, 0, false);
  Bank.Value().SetRange(0, 127);  // shown 1 .. 128
  Bank.Init(nullptr, ZString("Bank"), ZString(), ZString());
}

ZProcessorBank::~ZProcessorBank() {
  Name = ZString();
  // The vector holds plain pointers, so clearing it alone would not release the nodes.
  for (ZXMLNode* node : Nodes) node->Delete();
  Nodes.clear();
  Nodes.shrink_to_fit();
  Text = ZString();
  for (auto& masks : ChannelMasks) masks.Free();
  Items.clear();
  Items.shrink_to_fit();
}

bool ZProcessorBank::IsActive() const { return Enabled.IsOn() && ZProcessorBankBase::IsActive(); }
