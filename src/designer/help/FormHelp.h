#pragma once
// The program's help: HTML pages in a help folder beside the program, one
// folder per language ("Help/<language>/QVReportBuilder/", English in
// "Help/QVReportBuilder/"), each with its "index.htm" and a
// "HelpContexts.ini" whose section [Contexts] maps a context number to a
// page and anchor ("48=index.htm#previewurl"). One help window shows them;
// it is not modal, and while a modal dialog is open it is that dialog's
// window child, so that it takes input.

#include "FormQVReportBase.h"

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace qv {

// The help folder, with its final "/", for the display language's English
// name: the language's own when the language is not English and its folder
// holds "index.htm", else the English one.
QString HelpFolderForLanguage(const QString &programFolder, const QString &language);

// The page of a context number in the folder, with its anchor as the
// fragment: the entry of HelpContexts.ini, or "index.htm" for a number it
// does not list or whose page does not lie in the folder.
QUrl HelpTopicUrl(const QString &folder, int context);

class TfrmHelp : public TQVForm<QWidget>
{
    Q_OBJECT

public:
    explicit TfrmHelp(QWidget *parent = nullptr);

    QTextBrowser *tbHelp = nullptr;
};

// The help window while it exists.
TfrmHelp *HelpWindow();
// Shows the topic of the context from that folder in the help window,
// making it first; a folder without help gives a message naming it.
void ShowHelpTopic(const QString &folder, int context);
// Closes and frees the help window.
void CloseHelpWindow();

} // namespace qv
