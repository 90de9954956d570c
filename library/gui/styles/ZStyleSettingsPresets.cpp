/*
 * Forwards each preset request, with the preset type built from the style name, to one
 * process-wide source. A built-in source that finds nothing stands in until another is installed,
 * so callers need no null check. SetStyleName must come before the requests for them to reach a
 * style's own list.
 */
#include "library/gui/styles/ZStyleSettingsPresets.h"

#include "library/core/string/ZException.h"

#include <utility>

namespace {

class NoPresets final : public ZStyleSettingsPresets::Source {
public:
  void Reload(const ZString&) override {}
  void LoadByIndex(const ZString&, int32_t, ZXMLNode&) override { throw ZException("Preset hasn't been found."); }
};

NoPresets& DefaultSource() {
  static NoPresets source;
  return source;
}

ZStyleSettingsPresets::Source*& Current() {
  // Holds a plain pointer: an installed source is not owned and must stay alive until it is
  // replaced.
  static ZStyleSettingsPresets::Source* source = &DefaultSource();
  return source;
}

} // namespace

ZStyleSettingsPresets::Source* ZStyleSettingsPresets::Install(Source* source) {
  Source* previous = Current();
  Current() = source ? source : &DefaultSource();
  // The built-in source is reported as null, so passing the result back to Install restores the
  // earlier state in either case.
  return previous == &DefaultSource() ? nullptr : previous;
}

ZStyleSettingsPresets::ZStyleSettingsPresets() : type_("StyleSettings") {}

void ZStyleSettingsPresets::SetStyleName(const ZString& name) {
  ZString kept(name);
  kept.KeepAlphanumeric();
  type_ = ZString("StyleSettings_");
  type_.Append(kept);
}

void ZStyleSettingsPresets::ReloadPresets() { Current()->Reload(type_); }

void ZStyleSettingsPresets::LoadPresetByIndex(int32_t index, ZXMLNode& out) {
  // Rejected here so that a negative index fails alike with every source.
  if (index < 0) throw ZException("Preset hasn't been found.");
  Current()->LoadByIndex(type_, index, out);
}

std::unique_ptr<ZStyleSchemeBar> ZStyleSettingsPresets::CreateBar(ZStyleSettingsPresetTarget& target, ZControl* group,
                                                                  std::function<void()> loaded) {
  return Current()->CreateBar(type_, target, group, std::move(loaded));
}
