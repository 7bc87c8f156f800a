// A job host that drives the 3D view as the main window does: structure and toolpath refreshes, events let run once per ring.
#pragma once

#include <QCoreApplication>

#include "app/job.h"
#include "ui/view/scene_viewer.h"

class TViewerHost : public TJobHost {
public:
    TSceneViewer* Viewer = nullptr;

    void ProcessEvents() override { QCoreApplication::processEvents(); }
    void StructureChanged() override
    {
        if (Viewer) Viewer->StructureChanged();
    }
    void ToolpathChanged() override
    {
        if (Viewer) Viewer->ToolpathChanged();
    }
    bool EscapePressed() override
    {
        QCoreApplication::processEvents();
        return false;
    }
};
