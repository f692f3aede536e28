#pragma once
// Find in reports: Edit > Find and the jumps from its results.

#include "StringTree.h"
#include "u_DesignerCore.h"

class QDockWidget;
class QWidget;

namespace qv {

class TVTSearchTree;

class TFindCommands : public TWindowArea
{
public:
    using TWindowArea::TWindowArea;

    // The "Find Results" panel, empty until it first shows.
    QDockWidget *CreatePanel(QWidget *parent);
    // Binds the command; the results tree is made when its panel first
    // shows.
    void Connect();

    QDockWidget *dpFind = nullptr;
    // The results tree in "Find Results", made at its first use.
    TVTSearchTree &SearchTree();
    // Asks what to find and where, and shows the hits in "Find Results".
    void acFindExecute();
    // The results tree takes the find dialog's text and options; false after
    // the message of a text that cannot be searched for.
    bool PrepareFindEngine();
    // Opens the report of the focused row and, for a hit, the editor of
    // what was found.
    void OpenSearchResult();

private:
    TVTSearchTree *m_searchTree = nullptr;
    // The hit's jump into the active report, by its kind.
    void OpenElementHit(TQVReport *report, PVirtualNode hit);
    void OpenReportItemHit(TQVReport *report, PVirtualNode hit);
    void OpenGroupHit(TQVReport *report, PVirtualNode hit);
};

} // namespace qv
