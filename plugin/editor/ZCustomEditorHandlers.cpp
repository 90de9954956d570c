// The product editor's handlers: bound controls moving their multiparameters and back,
// bypass hiding, enable groups, triggers, menus and locks, and the command buttons.

#include "plugin/editor/ZCustomEditorWindow.h"

#include "library/core/string/ZException.h"
#include "library/core/sync/ZEventQueue.h"
#include "library/gui/controls/ZInputEvent.h"
#include "library/gui/templates/ZTemplateMenu.h"
#include "library/io/ui/ZDialogHandler.h"
#include "library/io/xml/ZXMLNode.h"
#include "plugin/core/ZAudioPlugin.h"
#include "plugin/core/ZAudioPluginInterface.h"
#include "plugin/core/ZPluginDefinition.h"
#include "plugin/analysis/ZSpectrumAnalyzer.h"
#include "plugin/editor/ZCustomSwitch.h"
#include "plugin/editor/ZEditorAnalyzerView.h"
#include "plugin/editor/ZEditorDisplays.h"
#include "plugin/editor/ZEditorLinks.h"
#include "plugin/editor/ZEditorMainMenu.h"
#include "plugin/editor/ZEditorSettingsText.h"
#include "plugin/modulation/ZMultiParameter.h"
#include "plugin/modulation/ZMultiParameterChoiceValue.h"
#include "plugin/modulation/ZParameterMulti.h"

#include <algorithm>
#include <cmath>

namespace {

// A command's failure is shown to the user, never passed to the event dispatcher.
template <class Body>
void ShowingErrors(ZControl* owner, Body&& body) {
  // Only a ZException ends in the dialog; an exception of another type still leaves this function.
  try {
    body();
  } catch (const ZException& e) {
    ShowErrorDialog(owner, e.GetMessage());
  }
}

// Gives null when the event carries no parameter or one that is not a ZParameterMulti, so callers
// test the result before use.
ZMultiParameter* MultiOf(const ZParameterEvent& event) {
  auto* value = dynamic_cast<ZParameterMulti*>(event.parameter);
  return value ? &value->GetMultiParameter() : nullptr;
}

// A control that is no ZCustomSwitch reports 0, which the callers' bit tests read as no modifier
// held.
uint8_t ClickKeys(const ZControlEventInfo& info) {
  auto* s = dynamic_cast<ZCustomSwitch*>(info.control);
  return s ? s->clickKeys : 0;
}

} // namespace

// Linear search by control address: the first matching binding wins, and an unbound control gives
// null, which the change handlers take as nothing to do.
ZMultiParameter* ZCustomEditorWindow::GetBoundMultiParameter(const ZControl* control) const {
  for (const Binding& b : bindings_)
    if (b.control == control) return b.multi;
  return nullptr;
}

// Either argument may be null, to register only the other. A multiparameter is listed once however
// often it is passed; displays are appended without that check.
void ZCustomEditorWindow::MarkHiddenOnBypass(ZMultiParameter* multi, ZControl* display) {
  if (multi && std::find(multiHiddenOnBypass_.begin(), multiHiddenOnBypass_.end(), multi) == multiHiddenOnBypass_.end())
    multiHiddenOnBypass_.push_back(multi);
  if (display) {
    hiddenOnBypass_.push_back(display);
    ZAudioPlugin* plugin = GetPlugin();
    // The list is otherwise applied only on a bypass redraw, so a display registered while bypass
    // is already on has to be hidden here.
    if (plugin && plugin->Bypass().IsOn()) display->SetVisible(false);
  }
}

void ZCustomEditorWindow::UpdateMultiParameterControls(ZMultiParameter& multi) {
  // Runs first so that the hiding below has the last word on visibility. With bypass off the
  // function stops after this call, and whatever it left on the controls stands.
  multi.UpdateControls();
  ZAudioPlugin* plugin = GetPlugin();
  if (!plugin || !plugin->Bypass().IsOn()) return;
  if (std::find(multiHiddenOnBypass_.begin(), multiHiddenOnBypass_.end(), &multi) == multiHiddenOnBypass_.end()) return;
  for (ZControl* c : multi.EditorControls) c->SetVisible(false);
}

void ZCustomEditorWindow::OnControlChanged(const ZControlEventInfo& info) {
  ZMultiParameter* m = GetBoundMultiParameter(info.control);
  if (!m) return;
  // The control wrote the value: the processing number follows, the targets update, the
  // host hears of the edit and the other views of the change.
  m->Value.Write(m->Value.Value().Get());
  m->Value.Changed(true, true, true);
}

// The way back from OnControlChanged: the parameter moved, so the controls showing it repaint.
// Nothing is written to the value here, so the two handlers don't feed each other.
void ZCustomEditorWindow::OnMultiParameterChanged(const ZParameterEvent& event) {
  ZMultiParameter* m = MultiOf(event);
  if (!m) return;
  for (ZControl* c : m->EditorControls) {
    // The result is dropped: the call is made for its effect, and before the menu is invalidated.
    if (dynamic_cast<ZTemplateMenu*>(c)) m->GetChoiceValue();
    c->Invalidate();
  }
}

void ZCustomEditorWindow::OnBypassRedraw(const ZParameterEvent&) {
  ZAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  // Multiparameters go through their own update, which reads the bypass state itself, while the
  // plain displays below just take the opposite of the flag, in both directions.
  for (ZMultiParameter* m : multiHiddenOnBypass_) UpdateMultiParameterControls(*m);
  const bool bypassed = plugin->Bypass().IsOn();
  for (ZControl* c : hiddenOnBypass_) c->SetVisible(!bypassed);
  Invalidate();
}

void ZCustomEditorWindow::OnEnableGroupChanged(const ZParameterEvent&) {
  ZAudioPlugin* plugin = GetPlugin();
  if (!plugin) return;
  // The event isn't consulted, so every multiparameter is updated whichever group moved. Going
  // through UpdateMultiParameterControls instead of UpdateControls keeps bypass-hidden controls
  // hidden.
  for (int32_t i = 0; i < plugin->GetMultiParameterObjectCount(); ++i)
    UpdateMultiParameterControls(*plugin->GetMultiParameter(i));
  plugin->RefreshEditor();
}

void ZCustomEditorWindow::OnSwitchBank(const ZControlEventInfo& info) {
  ZAudioPlugin* plugin = GetPlugin();
  if (!plugin || !info.control) return;
  // The data under key 0 is the index itself stored in the pointer's bits, not an address, and
  // must never be dereferenced.
  const intptr_t index = reinterpret_cast<intptr_t>(info.control->attachedData.Find(0));
  if (ZMultiParameter* m = plugin->GetMultiParameter(int32_t(index))) m->OnButtonPress();
}

void ZCustomEditorWindow::OnMenuChanged(const ZControlEventInfo& info) {
  ZMultiParameter* m = GetBoundMultiParameter(info.control);
  auto* menu = dynamic_cast<ZTemplateMenu*>(info.control);
  if (!m || !menu || !menu->value) return;
  // The entry's position among the entries is the Value's position.
  const ZValueBase& choice = *menu->value;
  const int32_t items = choice.GetItemCount();
  // Snaps to the nearest entry, then rescales to 0..1. With 4 entries and a normalized 0.34, 0.34
  // * 3 = 1.02 rounds to entry 1, giving 1/3. Fewer than two entries give 0, which also avoids
  // dividing by zero.
  const double n = items >= 2 ? std::nearbyint(choice.GetNormalized() * (items - 1)) / (items - 1) : 0.0;
  const ZValue& v = m->Value.Value();
  // Spreads the entries evenly over the Value's range: 1/3 in a range of 10 to 40 writes 20.
  m->Value.Write(v.GetMin() + (v.GetMax() - v.GetMin()) * n);
  m->Value.Changed(true, true, true);
}

void ZCustomEditorWindow::OnLockChanged(const ZControlEventInfo&) {
  // Another lock switch may show the same flag.
  Invalidate();
}

void ZCustomEditorWindow::OnDisplayTick(const ZTimerTick&) {
  ZAudioPlugin* plugin = GetPlugin();
  ZPluginDefinition* definition = plugin ? plugin->GetPluginDefinition() : nullptr;
  if (!definition || displays_.empty() || !definition->displaysActive.load(std::memory_order_acquire)) return;
  // Set up again only when the plug-in's rate moved since the last set-up.
  const double rate = plugin->GetSampleRate();
  // A rate below 1 counts as not known yet and leaves the displays as they are. The rate is
  // remembered only after the set-up returns, so a set-up that throws is tried again on the next
  // tick.
  if (rate >= 1.0 && rate != displayRate_) {
    ZEditorDisplays::SetupDisplays(*definition, rate);
    displayRate_ = rate;
  }
  // Only a display whose analyzer analysed a frame since the last tick (or that is bound
  // to another analyzer now) repaints: a display at rest costs nothing. Tuner displays
  // repaint through their own refresh, when their tuners found something new.
  displaySeen_.resize(displays_.size());
  for (size_t i = 0; i < displays_.size(); ++i) {
    auto* view = dynamic_cast<ZEditorAnalyzerView*>(displays_[i]);
    // A hidden view is skipped before its record is touched, so frames analysed meanwhile still
    // count as new and it repaints on the first tick after it is shown.
    if (!view || !view->IsVisible()) continue;
    // Sources count from 1 and slots from 0: source 3 reads slot 2, while source 0 gives -1 and
    // therefore no analyzer.
    const int32_t slot = view->GetSource() - 1;
    ZSpectrumAnalyzer* analyzer = slot >= 0 && slot < ZOwnedSlots16<ZSpectrumDisplay>::kSlots ? definition->analyzers[slot] : nullptr;
    const uint32_t frames = analyzer ? analyzer->FramesAnalysed.load(std::memory_order_acquire) : 0;
    DisplaySeen& seen = displaySeen_[i];
    // Compares for equality, not for growth, so a counter that restarts or wraps also triggers a
    // repaint. A view without an analyzer records null and 0, repaints once and then rests.
    if (seen.valid && seen.analyzer == analyzer && seen.frames == frames) continue;
    seen = {true, analyzer, frames};
    view->Invalidate();
  }
}

// ---- Command buttons --------------------------------------------------------------------

void ZCustomEditorWindow::OnAB(const ZControlEventInfo&) {
  if (ZAudioPlugin* plugin = GetPlugin()) plugin->ToggleSlot();
  Invalidate();
}

void ZCustomEditorWindow::OnCopyAB(const ZControlEventInfo& info) {
  const uint8_t keys = ClickKeys(info);
  // Ctrl is tested first, so Ctrl with Alt saves. Both file commands return before the slot copy.
  if (keys & KeyStateCtrl) return SaveSettingsFile();
  if (keys & KeyStateAlt) return LoadSettingsFile();
  if (ZAudioPlugin* plugin = GetPlugin()) plugin->CopySlot();
  Invalidate();
}

void ZCustomEditorWindow::OnUndo(const ZControlEventInfo&) {
  if (ZAudioPlugin* plugin = GetPlugin()) plugin->Undo();
}

void ZCustomEditorWindow::OnRedo(const ZControlEventInfo&) {
  if (ZAudioPlugin* plugin = GetPlugin()) plugin->Redo();
}

void ZCustomEditorWindow::OnHelp(const ZControlEventInfo&) {
  // The lambda borrows the local plugin pointer, which holds because ShowingErrors runs it before
  // returning.
  if (ZAudioPlugin* plugin = GetPlugin()) ShowingErrors(this, [&] { ZEditorLinks::OpenDocumentation(*plugin); });
}

void ZCustomEditorWindow::OnEmail(const ZControlEventInfo&) {
  if (ZAudioPlugin* plugin = GetPlugin()) ShowingErrors(this, [&] { ZEditorLinks::ContactSupport(*plugin); });
}

void ZCustomEditorWindow::SaveSettingsFile() {
  if (ZAudioPlugin* plugin = GetPlugin()) ShowingErrors(this, [&] { ZEditorSettingsText::SaveSettingsFile(this, *plugin); });
}

void ZCustomEditorWindow::LoadSettingsFile() {
  if (ZAudioPlugin* plugin = GetPlugin()) ShowingErrors(this, [&] { ZEditorSettingsText::LoadSettingsFile(this, *plugin); });
}

void ZCustomEditorWindow::OnMainMenu(const ZControlEventInfo&) { ZEditorMainMenu::ShowMainMenu(*this); }

void ZCustomEditorWindow::OnRandom(const ZControlEventInfo& info) {
  // Ctrl held during the click is passed on as the second argument.
  if (ZAudioPlugin* plugin = GetPlugin()) plugin->RandomizePluginPreset(ZString(), (ClickKeys(info) & KeyStateCtrl) != 0);
}

void ZCustomEditorWindow::OnPresetStep(const ZControlEventInfo& info) {
  ZAudioPlugin* plugin = GetPlugin();
  if (!plugin || !info.control) return;
  // As in OnSwitchBank, the number itself sits in the pointer, here under key 1. Only its sign
  // matters: -5 steps by -1, while 0 and 5 step by 1.
  const intptr_t direction = reinterpret_cast<intptr_t>(info.control->attachedData.Find(1));
  plugin->OnPresetStepButton(direction < 0 ? -1 : 1, info.control);
  Invalidate();
}

void ZCustomEditorWindow::OnPanic(const ZControlEventInfo&) {
  if (ZAudioPlugin* plugin = GetPlugin()) plugin->ResetProcessing();
}

// Subscribers run before this returns, while the clicked control in info is still current.
void ZCustomEditorWindow::OnMenuButton(const ZControlEventInfo& info) { menuEvent.ExecuteImmediately(info); }

void ZCustomEditorWindow::OnBypassChanged(const ZControlEventInfo& info) {
  ZAudioPlugin* plugin = GetPlugin();
  auto* s = dynamic_cast<ZCustomSwitch*>(info.control);
  if (!plugin || !s || !s->value) return;
  // Exactly 0.5 counts as on.
  const bool on = s->value->GetNormalized() >= 0.5;
  // The state is set before the change is announced, so a listener that asks Bypass().IsOn() gets
  // the new state.
  plugin->SetBypass(on);
  plugin->Bypass().Changed(true, true, false);
}

void ZCustomEditorWindow::OnOversampling(const ZControlEventInfo&) {
  // The factor 2 to the button's exponent, then the latency.
  if (ZAudioPlugin* plugin = GetPlugin()) plugin->ApplyDefinitionOversampling(true);
}

void ZCustomEditorWindow::OnSwitchGUI(const ZControlEventInfo&) {
  // SwitchGUI deletes the editor's children, including the button whose click is still being
  // handled here, so the event is queued rather than run at once.
  guiSwitchEvent.ExecuteLater(&ZEventQueue::GUIQueue(), {nullptr, this, 0});
}
