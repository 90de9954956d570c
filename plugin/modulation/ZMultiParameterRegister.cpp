// ZMultiParameter's place in the plug-in: its parameters in the parameter table, its help
// text, and the dependencies its links' expressions and targets create
// (ZTargetParameter::RegisterDependencies).
#include "library/platform/ZMutex.h"
#include "plugin/modulation/ZMultiParameter.h"

#include "library/core/string/ZTextCompare.h"
#include "library/core/sync/ZScopedLock.h"
#include "library/io/module/ZSharedResources.h"
#include "library/modulation/ZLinkExpression.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/modulation/ZTargetParameter.h"

#include <algorithm>

namespace {

// Values of EditorMode, which are positions in the editor name table of the definition store:
// "Order" is entry 31 and "Order big" is entry 32.
constexpr int32_t kOrderEditorMode = 31;
constexpr int32_t kOrderBigEditorMode = 32;

} // namespace

void ZMultiParameter::RegisterParameters() {
  ZAudioPlugin& plugin = *plugin_;
  const int32_t raised = plugin.RaisedMultiParameterOrder;
  // The raise is zero for multiparameters before the first raised one, so it drops out of the max
  // calls below.
  const int32_t e = raised > 0 && number_ >= plugin.FirstRaisedMultiParameter ? raised : 0;
  const int32_t base = std::max(plugin.HighBaseMultiParameterOrder ? 30 : 3, e);

  // The definition stores these six; listed in the table they are never stored by id
  // (every multiparameter has an "Enabled").
  for (ZParameterBase* own : {static_cast<ZParameterBase*>(&Enabled), static_cast<ZParameterBase*>(&Visible),
                              static_cast<ZParameterBase*>(&Value), static_cast<ZParameterBase*>(&Speed),
                              static_cast<ZParameterBase*>(&SwitchTime), static_cast<ZParameterBase*>(&StepCount)}) {
    own->SetFlag(ZParameterBase::kStored, false);
  }

  UpdateValueName();
  int32_t valueOrder;
  // Low-order multiparameters ignore both the high base and the raise: number 0 with a count of 1
  // gets -2, or -1 inside a parent plug-in.
  if (number_ < plugin.LowOrderMultiParameterCount) valueOrder = plugin.GetParent() ? -1 : -2;
  else valueOrder = std::max(plugin.HighBaseMultiParameterOrder ? 30 : 0, e);
  Value.SetOrderNumber(valueOrder);
  plugin.AddParameter(&Value, ZString());

  const ZString group = ConcatWithDash(ZString("MultiParameters"), ZString(Value.GetId()));
  // 100500 holds until the raise passes it: a raise of 90000 leaves it at 100500, a raise of
  // 200000 gives 200000.
  plugin.RegisterParameter(&Enabled, group, std::max(base, 100500), 0, true);
  // Showing or hiding a control is the editor's matter, not the host's.
  Visible.SetFlag(ZParameterBase::kHostExposed, false);
  plugin.RegisterParameter(&Visible, group, 0, -1, true);
  // Without the option the table holds just Value, Enabled and Visible of this multiparameter.
  if (!plugin.RegisterAllMultiParameterParameters) return;

  const auto exposed = [&](int32_t link, int32_t order) {
    for (int32_t part = 0; part < ZParameterLink::kParts; ++part) {
      if (ZParameterLinkTarget* p = GetExposedParameter(link, part)) plugin.RegisterParameter(p, group, order, 0, true);
    }
  };
  exposed(0, base);
  plugin.RegisterParameter(&SwitchTime, group, base, 0, true);
  plugin.RegisterParameter(&Speed, group, std::max(e, 80501), 0, true);
  plugin.RegisterParameter(&StepCount, group, std::max(e, 100400), 0, true);
  for (int32_t link = 1; link < kExposedLinks; ++link) exposed(link, std::max(e, 71));
}

void ZMultiParameter::AddParameters(ZAudioPlugin&, const ZString&, int32_t) { RegisterParameters(); }

void ZMultiParameter::ExposeToHost() { Value.SetFlag(ZParameterBase::kHostExposed, true); }

// In the two order modes the help begins at the first '<' of Info, as the text before it is not
// help. A leading '#' names a shared text, and line breaks become paragraph marks unless the text
// already has markup.
ZString ZMultiParameter::GetHelpText() const {
  ZString text(Info);
  if (EditorMode == kOrderEditorMode || EditorMode == kOrderBigEditorMode) {
    const int32_t open = text.FindExact(ZString("<"));
    if (open < 0) return ZString();
    text.Delete(0, open);
  }
  // Tested after the cut, so in the order modes the text begins with '<' and no shared text is
  // looked up.
  if (!text.IsEmpty() && text.At(0) == u'#') text = ZSharedResources::Instance().GetText(text.Mid(1, text.Length() - 1));
  // Both brackets are needed to count as markup: "a < b" followed by a line break still has the
  // break replaced.
  if (text.FindExact(ZString("<")) >= 0 && text.FindExact(ZString(">")) >= 0) return text;
  text.ReplaceChar(u'\n', ZString("<p>"));
  return text;
}

// Adds or removes the owner number as a dependant of the multiparameters this link's expression
// refers to, and of the one whose Value it targets.
void ZTargetParameter::RegisterDependencies(int32_t owner, bool add) {
  auto* plugin = dynamic_cast<ZAudioPlugin*>(owner_);
  if (!plugin) return;
  const int32_t count = plugin->GetMultiParameterObjectCount();
  const auto enter = [&](int32_t number) {
    ZMultiParameter* multi = plugin->GetMultiParameter(number);
    if (!multi) return;
    if (add) multi->AddDependant(owner);
    else multi->RemoveDependant(owner);
  };
  // The table lock comes before the link lock.
  const ZParameterBase* target = nullptr;
  // The table lock is released at the end of this block, before lock_ is taken. The pointer found
  // is later only compared, not followed.
  if (!ParameterName.IsEmpty()) {
    ZScopedLock table(plugin->TableLock());
    target = plugin->ParameterTable().ParameterAt(plugin->FindParameterByName(ParameterName));
  }
  std::lock_guard<ZMutex> hold(lock_);
  if (expression_ && !expression_->IsIdentity()) {
    for (int32_t r = 0; r < expression_->GetReferenceCount(); ++r) {
      const ZLinkExpression::Reference& ref = expression_->GetReference(r);
      if (ref.multiparameter && ref.index >= 0 && ref.index < count) enter(ref.index);
    }
  }
  // A link onto another multiparameter's Value: the multiparameters are found by their
  // Value parameter, wherever the table lists them.
  if (!target) return;
  for (int32_t number = 0; number < count; ++number) {
    if (target == &plugin->GetMultiParameter(number)->Value) {
      enter(number);
      break;
    }
  }
}
