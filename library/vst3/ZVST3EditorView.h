// ZVST3EditorView.h
//
// The plug-in's editor as a VST 3 view on X11: the editor root window embedded in the
// host's "X11EmbedWindowID" parent while attached, sized within the editor's minimum and
// 16,384 pixels, driven by the host's run loop (asked from the frame) while attached and
// by the plug-in's message thread otherwise.
//
//   IPlugView* view = adapter->createView("editor");   // null without an editor
//   view->setFrame(frame);
//   view->getSize(&rect);                              // builds the editor to learn it
//   view->attached((void*)x11Window, "X11EmbedWindowID");
//   ...
//   view->removed();                                   // the window hides, the object stays
//   view->release();
//
// Host GUI thread. Every entry point catches everything and answers its failure result.
#pragma once

#include "library/platform/vst3/CPluginView.h"

#include <cstdint>

class ZAudioPlugin;
class ZAudioPluginVST3Adapter;
class ZPluginEditorWindow;
class ZVST3RunLoopLink;

class ZVST3EditorView : public vst3::CPluginView,
                        public vst3::IParameterFinder,
                        public vst3::IPlugViewContentScaleSupport {
public:
  static constexpr int32_t kMaxSide = 16384;

  // Holds a reference of `adapter` for its lifetime (the controller outlives its views).
  explicit ZVST3EditorView(ZAudioPluginVST3Adapter* adapter);
  ~ZVST3EditorView() override;

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  VST3_REFCOUNT_METHODS(CPluginView)
  VST3_OBJECT_METHODS(ZVST3EditorView, CPluginView)

  // ---- IPlugView -------------------------------------------------------------------------
  // kResultTrue for "X11EmbedWindowID" only.
  vst3::tresult isPlatformTypeSupported(vst3::FIDString type) override;
  // Embeds the editor in the X11 window `parent`; kResultFalse for another platform type,
  // a window that does not exist, a second attach or an editor that cannot be built.
  vst3::tresult attached(void* parent, vst3::FIDString type) override;
  // Hides and detaches the editor; kResultFalse when not attached.
  vst3::tresult removed() override;
  // The host's keys to the editor (ProcessVSTKeyDown): kResultOk when it took them.
  vst3::tresult onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  vst3::tresult onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
  // The editor's size (the editor is built for it when none exists yet).
  vst3::tresult getSize(vst3::ViewRect* size) override;
  // Resizes the editor to the largest size the editor keeps inside the host's rectangle
  // (its minimum and its picture's aspect; a host may skip checkSizeConstraint); the
  // host is never asked to resize from here. kResultFalse for an empty rectangle.
  vst3::tresult onSize(vst3::ViewRect* newSize) override;
  vst3::tresult canResize() override;
  // The rectangle's size as the editor would take it: its minimum, kMaxSide and the
  // editor window's own constraint (ZControl::ConstrainWindowSize: the product editor's
  // picture aspect); kResultFalse for an empty one.
  vst3::tresult checkSizeConstraint(vst3::ViewRect* rect) override;

  // ---- IParameterFinder ------------------------------------------------------------------
  // The host parameter whose control lies under the point (view pixels).
  vst3::tresult findParameter(vst3::int32 xPos, vst3::int32 yPos, vst3::ParamID& resultTag) override;

  // ---- IPlugViewContentScaleSupport ------------------------------------------------------
  // Factors from 0.5 to 4 are taken; others refused.
  vst3::tresult setContentScaleFactor(ScaleFactor factor) override;

  // ---- Own operations --------------------------------------------------------------------
  // The editor asks for a new size: the frame's resizeView; true when the host followed.
  bool RequestSize(int32_t width, int32_t height);
  // Whether an onSize from the host is being applied (the editor's own report of the new
  // size must not go back to the host).
  bool IsApplyingHostSize() const { return applyingHostSize_; }
  float GetContentScale() const { return contentScale_; }
  ZVST3RunLoopLink* GetRunLoopLink() const { return runLoopLink_; }

  // How BoundSize treats the editor window's own constraint.
  enum class Constraint { kNone, kConstrain, kFitInside };
  // Bounds a size to the editor's minimum and kMaxSide, then by the window's constraint
  // (kConstrain: ConstrainWindowSize; kFitInside: the largest constrained size inside);
  // false for an empty one.
  bool BoundSize(int32_t& width, int32_t& height, Constraint constraint = Constraint::kNone);

private:
  ZAudioPlugin* Plugin() const;
  ZPluginEditorWindow* EnsureEditor();
  void Detach();

  ZAudioPluginVST3Adapter* adapter_;
  ZVST3RunLoopLink* runLoopLink_ = nullptr;
  bool applyingHostSize_ = false;
  float contentScale_ = 1.0f;
};
