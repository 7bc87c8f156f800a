// What the model operations tell their caller, or ask of it: messages, the inch question, busy strips, redraws, the search tree.
#pragma once

#include <string>

#include "model/mesh.h"

// Every method has a default that does no harm, so a caller without a
// window overrides only what it needs.
class TModelHost {
public:
    virtual ~TModelHost() = default;

    // Lets pending window events run during a long operation.
    virtual void ProcessEvents() {}
    // Information box with an OK button.
    virtual void ShowInformation(const std::string& Text) { (void)Text; }
    // Yes/No question about the model being in inches; true for Yes.
    virtual bool ConfirmImperial(const std::string& Text) { (void)Text; return false; }
    // The model's sizes, the billet's size or the billet fields' values changed.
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
