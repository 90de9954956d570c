/*
 * Exercises the base preset operations with a scripted dialog handler in the user's place. A test
 * queues replies, calls SavePreset, then checks what the dialog was shown and which attributes the
 * element received. The handler is installed for the lifetime of the scripted object, so its scope
 * decides whether a dialog is available. Without one, SavePreset behaves as if the user had
 * cancelled.
 */
#include "library/io/xml/ZPresetObject.h"

#include "library/core/string/ZException.h"
#include "library/core/string/testing/ZStringPrinter.h"
#include "library/io/ui/ZContentRef.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Plays the user: each request records what the dialog showed and answers with the
// next scripted reply (cancel when the script has run out).
class ScriptedEditDialog final : public ZDialogHandler {
public:
  // One scripted answer; the texts count only when confirm is true.
  struct Reply {
    bool confirm;
    const char* name;  // null: leave the text as shown
    const char* info;
  };
  struct Shown {
    std::string prompt, text, infoCaption, info;
  };

  // Install hands back the handler that was current, which the destructor puts back; nested
  // instances must therefore end in reverse order.
  ScriptedEditDialog() : previous_(Install(this)) {}
  ~ScriptedEditDialog() override { Install(previous_); }

  bool EditWithInfo(ZControl*, const ZString& prompt, ZString& text, const ZString& infoCaption, ZString& info, bool,
                    const ZCharPredicate*, bool) override {
    // Recorded before the reply is looked at, so cancelled requests are counted too.
    shown.push_back({Utf8Of(prompt), Utf8Of(text), Utf8Of(infoCaption), Utf8Of(info)});
    // An exhausted script also cancels, which ends SavePreset's loop instead of letting it ask
    // forever.
    if (replies.empty() || !replies.front().confirm) {
      if (!replies.empty()) replies.pop_front();
      return false;
    }
    // Copied, because pop_front destroys the queued element.
    Reply r = replies.front();
    replies.pop_front();
    if (r.name) text = ZString(r.name);
    if (r.info) info = ZString(r.info);
    return true;
  }

  std::deque<Reply> replies;
  std::vector<Shown> shown;

private:
  ZDialogHandler* previous_;
};

std::string Attribute(const ZXMLNode& node, const char* key) {
  ZString out;
  node.GetAttributeString(out, key, "<none>");
  return Utf8Of(out);
}

TEST(ZPresetObject, GetPresetName) {
  ZPresetObject object;
  ZXMLNode preset("preset");
  ZContentRef name;
  name.FromText("before", 0);
  EXPECT_FALSE(object.GetPresetName(preset, name, nullptr));
  EXPECT_EQ(Utf8Of(name.GetText()), "before") << "left as it was";

  preset.SetAttribute("name", ZVariant::FromString(""));
  EXPECT_TRUE(object.GetPresetName(preset, name, nullptr));
  EXPECT_EQ(Utf8Of(name.GetText()), "Unnamed preset");
  EXPECT_EQ(name.GetTextFlags(), ZContentRef::kVCenter | ZContentRef::kSingleLine);

  ZVariant number;
  number.SetInt32(808);
  preset.SetAttribute("name", number);
  // A second reference to the current content, to show that GetPresetName gives `name` a new
  // content rather than changing the shared one; the count of 1 below confirms that `name` let go
  // of the old.
  ZContentRef shared(name);
  EXPECT_TRUE(object.GetPresetName(preset, name, nullptr));
  EXPECT_EQ(Utf8Of(name.GetText()), "808") << "the value's text form";
  EXPECT_EQ(Utf8Of(shared.GetText()), "Unnamed preset") << "a new content; the old one stays with its other reference";
  EXPECT_EQ(shared.GetReferenceCount(), 1);
}

// The proposal is index + 1 when no name is given, so index 4 proposes "Preset 5", while a given
// name is taken as it is. The largest index checks that the sum is formed in 64 bits.
TEST(ZPresetObject, SavePresetProposesAName) {
  struct Case {
    int32_t index;
    const char* name;
    const char* proposed;
  } cases[] = {{0, "", "Preset 1"}, {4, "", "Preset 5"}, {4, "Bass", "Bass"}, {INT32_MAX, "", "Preset 2147483648"}};
  for (const Case& c : cases) {
    ScriptedEditDialog dialog;
    // Confirms with both texts untouched, so the proposal itself ends up in the element.
    dialog.replies.push_back({true, nullptr, nullptr});
    ZPresetObject object;
    ZXMLNode preset("preset");
    EXPECT_TRUE(object.SavePreset(preset, c.index, nullptr, false, c.name));
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].prompt, "Enter the name of the new preset");
    EXPECT_EQ(dialog.shown[0].text, c.proposed);
    EXPECT_EQ(dialog.shown[0].infoCaption, "Information");
    EXPECT_EQ(Attribute(preset, "name"), c.proposed);
    EXPECT_EQ(Attribute(preset, "info"), "");
  }
}

TEST(ZPresetObject, SavePresetWritesTheUsersNameAndInformation) {
  ScriptedEditDialog dialog;
  dialog.replies.push_back({true, "Lead", "bright and wide"});
  ZPresetObject object;
  ZXMLNode preset("preset");
  // Only the old info reaches the dialog; the proposed name comes from the argument "Bass", not
  // from the element's "Old".
  preset.SetAttribute("info", ZVariant::FromString("old notes"));
  preset.SetAttribute("name", ZVariant::FromString("Old"));
  EXPECT_TRUE(object.SavePreset(preset, 0, nullptr, false, "Bass"));
  EXPECT_EQ(dialog.shown[0].info, "old notes") << "the information field shows the preset's info";
  EXPECT_EQ(Attribute(preset, "name"), "Lead");
  EXPECT_EQ(Attribute(preset, "info"), "bright and wide");
  EXPECT_EQ(preset.GetAttributeCount(), 2) << "existing attributes are overwritten";
}

TEST(ZPresetObject, EmptyNameAsksAgainAndCancelLeavesTheNodeAlone) {
  ScriptedEditDialog dialog;
  // The first round shows "Preset 3"; the user clears it and confirms, so the dialog returns with
  // an empty name and the typed info. The cancel then discards both, and the element stays without
  // attributes.
  dialog.replies.push_back({true, "", "typed info"});
  dialog.replies.push_back({false, nullptr, nullptr});
  ZPresetObject object;
  ZXMLNode preset("preset");
  EXPECT_FALSE(object.SavePreset(preset, 2, nullptr, false, ""));
  ASSERT_EQ(dialog.shown.size(), 2u);
  EXPECT_EQ(dialog.shown[1].text, "") << "shown again as the user left it";
  EXPECT_EQ(dialog.shown[1].info, "typed info");
  EXPECT_EQ(preset.GetAttributeCount(), 0);

  // The same path with a good end: the empty name is refused once, then "Keys" is accepted and
  // written.
  dialog.replies.push_back({true, "", nullptr});
  dialog.replies.push_back({true, "Keys", nullptr});
  EXPECT_TRUE(object.SavePreset(preset, 2, nullptr, false, ""));
  EXPECT_EQ(Attribute(preset, "name"), "Keys");
}

TEST(ZPresetObject, SilentSavesAndTheDefaultHandlerAskNobody) {
  ZPresetObject object;
  ZXMLNode preset("preset");
  {
    // Installed just for this block, to prove that a silent save leaves an available dialog
    // unused; its end restores the state without a handler that the next checks need.
    ScriptedEditDialog dialog;
    EXPECT_TRUE(object.SavePreset(preset, 0, nullptr, true, "Bass"));
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_EQ(preset.GetAttributeCount(), 0);
  }
  ASSERT_EQ(ZDialogHandler::Current(), nullptr);
  EXPECT_FALSE(object.SavePreset(preset, 0, nullptr, false, "Bass")) << "no dialog: refused like a cancel";
  EXPECT_EQ(preset.GetAttributeCount(), 0);
  EXPECT_FALSE(object.LoadPreset(preset, nullptr));
  EXPECT_FALSE(object.NeedsDecodedPreset());
}

// The usual override: the base asks, then the object's own state goes into the element.
TEST(ZPresetObject, OverridesStoreAfterTheBase) {
  // Stores its own attribute only after the base call returned true, so a cancel leaves the
  // element without a partial state.
  struct Shape : ZPresetObject {
    int32_t points = 3;
    bool SavePreset(ZXMLNode& preset, int32_t index, ZControl* owner, bool silent, const ZString& name) override {
      if (!ZPresetObject::SavePreset(preset, index, owner, silent, name)) return false;
      ZVariant v;
      v.SetInt32(points);
      preset.SetAttribute("Points", v);
      return true;
    }
  } shape;
  ZXMLNode preset("preset");
  // No handler is installed, so the base refuses and "Points" is not written.
  EXPECT_FALSE(shape.SavePreset(preset, 0, nullptr, false, ""));
  EXPECT_EQ(preset.GetAttributeCount(), 0);
  // A silent save skips the dialog and the name but still returns true, so the element gets
  // "Points" and no "name".
  EXPECT_TRUE(shape.SavePreset(preset, 0, nullptr, true, ""));
  EXPECT_EQ(Attribute(preset, "Points"), "3");
  EXPECT_EQ(Attribute(preset, "name"), "<none>");
}

} // namespace
