// The window-side effects of the model operations, implemented by the window or the batch tool.
#pragma once

#include <string>

#include "model/mesh.h"

class TModelScene;

// The placement fields whose values the model operations write back.
enum TModelField { mfXRot, mfYRot, mfZRot, mfXcentre, mfYcentre, mfZcentre, mfRadius, mfLength };

// Every method has a default that does no harm, so the batch tool only
// overrides what it needs. The defaults of WriteField emulate a numeric field
// on the scene's own members (see TModelScene::EmulateFieldWrite), so that a
// caller without real fields gets the same values a window would.
class TModelHost {
public:
    virtual ~TModelHost() = default;

    // Lets pending window events run (timers, field changes).
    virtual void ProcessEvents() {}
    // Information box with an OK button.
    virtual void ShowInformation(const std::string& Text) { (void)Text; }
    // Yes/No question about the model being in inches; true for Yes.
    virtual bool ConfirmImperial(const std::string& Text) { (void)Text; return false; }
    // A field takes Value the way the real field does (clamp to its range,
    // round to its format); when its text changes its change handler runs,
    // which copies the field value into the scene member and calls the
    // scene's handler (XRotEditChange, XcentreEditChange, RadiusValueChange,
    // LengthEditChange).
    virtual void WriteField(TModelScene& Scene, TModelField Field, double Value);
    // True while the billet page is the active stage.
    virtual bool BilletStageActive() { return false; }
    virtual void RestartUpdateTimer() {}
    virtual void RestartScaleChangeTimer() {}
    virtual void StopScaleChangeTimer() {}
    // The status block shows the new sizes, radius and length.
    virtual void SizeDisplayChanged() {}
    virtual void ShowPleaseWait() {}
    virtual void HidePleaseWait() {}
    // The mesh data changed shape: the view rebuilds its drawing.
    virtual void StructureChanged() {}
    // Settings store: the last opened model and the applied scale factor.
    virtual void SetLastOpenFile(const std::string& FileName) { (void)FileName; }
    virtual void SetScaleSetting(double Value) { (void)Value; }
    // The search tree of the model belongs to the job's probe.
    virtual bool HasSearchTree() { return false; }
    virtual void BuildSearchTree(const TFreeForm& Model, int Depth) { (void)Model; (void)Depth; }
    virtual void DiscardSearchTree() {}
};
