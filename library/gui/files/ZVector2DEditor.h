// ZVector2DEditor.h
//
// A direction editor ("vector2deditor"): a unit vector drawn as a line from the centre of
// a circle; dragging with the left button points it at the mouse. x grows to the right,
// y downwards. The vector is the editor's own or a variable of its creator.
//
//   ZVector2D direction{0.0, -1.0};
//   auto* editor = new ZVector2DEditor(panel, ZString("Direction"), {direction, &direction, true});
//
// GUI thread. Every change through the editor leaves length 1, or the zero vector.
#pragma once

#include "library/gui/controls/ZControl.h"

struct ZVector2D {
  double x = 0.0;
  double y = 0.0;
};

// {initial vector, the variable to edit (null or &initial: the editor's own), has-initial}.
struct ZVector2DBinding {
  ZVector2D initial;
  ZVector2D* target = nullptr;
  bool hasInitial = false;
};

class ZVector2DEditor : public ZControl {
public:
  ZVector2DEditor(ZControl* parent, const ZString& id, const ZVector2DBinding& binding);

  // Stores and normalises the vector when a component differs by at least 1e-10, and
  // repaints; otherwise nothing.
  void SetVector(double x, double y);
  const ZVector2D& GetVector() const { return *vector_; }
  // Reads "x,y" or "x;y" (an unreadable number counts as 0).
  static ZVector2D ParseValue(const ZString& text);

  void LoadAttributes(ZXMLNode& node) override;
  void GetPlasticBase(int32_t& width, int32_t& height) override;
  void Paint(ZControlDrawer& drawer) override;
  void GetHelpText(ZXMLNode& node) override;
  int32_t ProcessEvent(ZInputEvent& event) override;
  bool SaveState(ZXMLNode& node) override;
  void LoadState(ZXMLNode& node) override;

  bool isSet = false;
  // Repaint requests, for tests that check a change did not repaint.
  int32_t paintRequests = 0;

private:
  ZPoint Centre() const;
  void Repaint();

  ZVector2D own_;
  ZVector2D* vector_;
  bool pressed_ = false;
};
