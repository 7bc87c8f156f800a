// A stand-in window for the model tests: records every call and answers questions as told.
#pragma once

#include <string>
#include <vector>

#include "model/model_host.h"
#include "model/model_scene.h"

// Answers the scene's host calls without a window and keeps what the tests ask about afterwards.
// Most notifications append their name to Calls, so order can be checked with IndexOf and number
// with Count. Messages and questions go to their own lists instead and do not appear in Calls.
// Tests set ImperialAnswer before loading and clear the lists themselves between loads.
class TRecordingHost : public TModelHost {
public:
    bool ImperialAnswer = false;
    bool Tree = false;
    int TreeBuilds = 0;
    int TreeDepth = 0;
    std::size_t TreeTriangles = 0;
    std::vector<std::string> Calls;
    std::vector<std::string> Informations;
    std::vector<std::string> Questions;
    std::string LastOpenFile;
    double ScaleSettingValue = 0.0;

    void ProcessEvents() override { Calls.push_back("ProcessEvents"); }
    void ShowInformation(const std::string& Text) override { Informations.push_back(Text); }
    bool ConfirmImperial(const std::string& Text) override
    {
        Questions.push_back(Text);
        return ImperialAnswer;
    }
    void SizeDisplayChanged() override { Calls.push_back("SizeDisplayChanged"); }
    void ShowPleaseWait() override { Calls.push_back("ShowPleaseWait"); }
    void HidePleaseWait() override { Calls.push_back("HidePleaseWait"); }
    void StructureChanged() override { Calls.push_back("StructureChanged"); }
    void SetLastOpenFile(const std::string& FileName) override
    {
        Calls.push_back("SetLastOpenFile");
        LastOpenFile = FileName;
    }
    void SetScaleSetting(double Value) override
    {
        Calls.push_back("SetScaleSetting");
        ScaleSettingValue = Value;
    }
    // Not recorded, so asking for the tree does not disturb the order of Calls.
    bool HasSearchTree() override { return Tree; }
    void BuildSearchTree(const TFreeForm& Model, int Depth) override
    {
        Calls.push_back("BuildSearchTree");
        // Tree follows build and discard, which lets a test see whether a tree outlived its model.
        Tree = true;
        ++TreeBuilds;
        TreeDepth = Depth;
        // Restarted on every build, so the count describes the latest model, while TreeBuilds
        // keeps adding up.
        TreeTriangles = 0;
        ForEachTriangle(Model, [&](const TVector3f&, const TVector3f&, const TVector3f&) { ++TreeTriangles; });
    }
    void DiscardSearchTree() override
    {
        Calls.push_back("DiscardSearchTree");
        Tree = false;
    }

    int Count(const std::string& Call) const
    {
        int n = 0;
        // The comparison yields 0 or 1, which is added directly.
        for (const auto& c : Calls) n += c == Call;
        return n;
    }
    // Position of the first call named Call at or after From, or -1.
    int IndexOf(const std::string& Call, int From = 0) const
    {
        for (std::size_t i = static_cast<std::size_t>(From); i < Calls.size(); ++i)
            if (Calls[i] == Call) return static_cast<int>(i);
        return -1;
    }
};
