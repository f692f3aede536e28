#pragma once
// Report files: opening, reading, saving and reloading reports, the recent
// files, subreport files and dropped files.

#include "u_DesignerCore.h"

#include <QStringList>

#include <memory>

class QFileDialog;
class QMdiSubWindow;
class QMenu;

namespace qv {

class TReportSubReport;
class TXMLDocument;
struct TSharedRegistry;

// The recent-files list: most recent first, at most MaxCount names, each
// name once (compared exactly).
class TRecentFiles
{
public:
    static constexpr int MaxCount = 18;

    const QStringList &Items() const { return m_items; }
    // Puts the name first, dropping an earlier entry of it and the oldest
    // beyond the limit.
    void Add(const QString &fileName);
    void Remove(const QString &fileName);
    void Clear() { m_items.clear(); }

    // "RecentFiles\" under the settings key: values "Recent00" (the most
    // recent) onwards, each a name in UTF-8. Loading replaces the list; a
    // value that is not text is skipped.
    void Load();
    void Save() const;

private:
    QStringList m_items;
};

class TReportFiles : public TWindowArea
{
    Q_OBJECT

public:
    explicit TReportFiles(TDesignerCore &core);
    ~TReportFiles() override;

    // Makes the recent-files menu, a sub-menu of the parent.
    QMenu *CreateRecentFilesMenu(QWidget *parent);
    // Binds the file commands and the recent-files menu.
    void Connect();
    // The XML document of the report being read goes into the shared
    // registry, and out of it again.
    void Publish(TSharedRegistry &registry) const;
    void Withdraw(TSharedRegistry &registry) const;
    // The XML document a report is read through; the paste and the search
    // in files read theirs through it too.
    std::unique_ptr<TXMLDocument> ReportXML;
    QMenu *groupRecentFiles = nullptr;

    // Opens the file (canonical name) in a window of its own, or selects its
    // tab when it is open already. With ask a missing file offers to leave
    // the recent list; with defer the designer is not refreshed and the
    // result is true only for a tab that was open.
    bool OpenReportFile(const QString &fileName, bool defer, bool ask);
    // Reads the file and makes its window; false after a message.
    bool LoadReportFromFile(const QString &fileName);
    // The designer after an open or a reload: the element list and the
    // inspector show the active report, nothing selected.
    void ShowOpenedReport();
    // Reads the file into a new report in the window (a new one when none is
    // given), attached to the designer; none when it could not be read or built.
    TQVReport *BuildReportFromFile(const QString &fileName, QMdiSubWindow *window);
    // Saves the report (the active one without) under the name; false after
    // a message, when the undefined-styles question was cancelled, or when
    // the author would not replace a file that another program changed since
    // the report read or wrote it, or give the file a new owner.
    bool SaveReportToFile(const QString &fileName, TQVReport *report = nullptr);
    // Asks a name for the report and saves it there; false when nothing was
    // saved.
    bool SaveReportAs(TQVReport *report);
    // Save: the active report through Save As when its name is no file to
    // write (untitled, gone, read-only after a message), else as SaveReport.
    void SaveActiveReport();
    // Saves the report under its name, or through Save As when it is
    // untitled or its file holds plain text, which only a new name or the
    // author's consent replaces by the container; false when nothing was
    // saved.
    bool SaveReport(TQVReport *report);
    // Asks about report styles the elements use but the report lacks; false
    // stops the save.
    bool CheckUndefinedReportFonts(TQVReport *report);
    // Rebuilds the window's report from its file, dropping unsaved changes;
    // a file that cannot be read leaves the window as it was.
    bool ReloadReportWindow(QMdiSubWindow *window);
    // Opens the file of a subreport element, or runs the subreport wizard.
    void OpenSubreport(TReportSubReport *subreport);
    // Opens dropped files, each as the Open command would.
    void OpenDroppedFiles(const QStringList &fileNames);
    void RefreshRecentFilesMenu();
    // Brings the report's document window to the front; false when no
    // document window holds it.
    bool SelectReportTab(const TQVReport *report);
    TRecentFiles mruRecentFiles;
    // The Open and Save As dialogs, made at their first use and kept.
    QFileDialog *odMainOpen = nullptr;
    QFileDialog *sdMainSave = nullptr;

Q_SIGNALS:
    // A subreport element without a file: the subreport wizard makes one.
    void subreportWizardRequested();
    // The fields panel's groups are to be opened and closed as stored.
    void fieldsExpansionRestoreRequested();
};

} // namespace qv
