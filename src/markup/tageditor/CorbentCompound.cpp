/*
 * Provides the tag-editor controls that combine several widgets or act on other controls, such as
 * a path field with a browse button or a picture preview. CreateCompoundControl picks the class by
 * its type word, the constructor builds the widgets and connects their signals, and LoadFromTag
 * then reads the attributes. Attributes that refer to other controls are kept as names and looked
 * up through Manager when a button is pressed or a value is set, so the other control may be built
 * later. The two link functions at the end join a preview to its file browser and colour picker
 * once both exist.
 */
#include "CorbentCompound.h"

#include "FormNetscapeBookmarks.h"
#include "OKDialog.h"
#include "u_Application.h"
#include "u_ColorCombo.h"
#include "u_ColorUtils.h"
#include "u_FileAccess.h"
#include "u_FileUtils.h"
#include "u_Image.h"
#include "u_ImageList.h"
#include "u_Localization.h"
#include "u_Paths.h"
#include "u_SavedCombo.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_StyleEditorIntegration.h"
#include "u_Tag.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace qv {

namespace {

// Pixel sizes for TButtonPanel::Arrange. The button of an edit row is as high as the 22 pixels
// such a panel starts with.
constexpr int kEditHeight = 21;
constexpr int kEditButtonSize = 22;
constexpr int kTextAreaButtonSize = 24;
constexpr int kPartGap = 5;

QString CompoundAttribute(const TTag &tag, const char *name, const QString &defaultValue = QString())
{
    return tag.GetAttributes().GetValueDef(QLatin1String(name), defaultValue);
}

bool CompoundBoolAttribute(const TTag &tag, const char *name, bool defaultValue)
{
    return tag.GetAttributes().GetBoolDef(QLatin1String(name), defaultValue);
}

// A button with the glyph of the published menu images (none without them)
// and its hint.
QPushButton *MakeGlyphButton(QWidget *parent, int glyph, const QString &hint)
{
    auto *button = new QPushButton(parent);
    // The bookmark button passes -1, because its icon depends on an attribute that is read later.
    if (glyph >= 0)
        button->setIcon(ImageListIcon(MenuImagesSmall(), glyph));
    button->setToolTip(hint);
    return button;
}

// The known masks of the browse filter, in the order they are tested.
struct TKnownMask
{
    // Upper-case text that is searched for inside the upper-cased segment.
    const char *Mask;
    // Description and mask, each closed by a bar, so that pairs can be joined without a separator.
    const char *Pair;
};

// The order matters, because a mask matches when the segment merely contains it. A longer mask has
// to stand before its own beginning: with *.HTM ahead of *.HTML, a segment *.html would be listed
// as *.HTM. The same holds for *.QVML, *.ASP and *.VBS.
constexpr TKnownMask kKnownMasks[] = {
    {"*.*", "All Files (*.*)|*.*|"},
    {"*.HTML", "HTML Files (*.HTML)|*.HTML|"},
    {"*.HTM", "HTML Files (*.HTM)|*.HTM|"},
    {"*.QVML", "Quavindrel Templates (*.QVML)|*.QVML|"},
    {"*.QVM", "Quavindrel Templates (*.QVM)|*.QVM|"},
    {"*.TXT", "Text Files (*.TXT)|*.TXT|"},
    {"*.GIF", "GIF Images (*.GIF)|*.GIF|"},
    {"*.JPG", "JPG Images (*.JPG)|*.JPG|"},
    {"*.ASP", "Active Server Pages (*.ASP)|*.ASP|"},
    {"*.AS", "Active Server Pages (*.AS)|*.AS|"},
    {"*.JS", "JavasScript Files (*.JS)|*.JS|"},
    {"*.CSS", "Style Sheet (*.CSS)|*.CSS|"},
    {"*.BAS", "VBScript Files (*.BAS)|*.BAS|"},
    {"*.VBS", "VBScript Files (*.VBS)|*.VBS|"},
    {"*.VB", "VBScript Files (*.VB)|*.VB|"},
    {"*.PL", "Perl Files (*.PL)|*.PL|"},
    {"*.CGI", "QVI Files (*.CGI)|*.CGI|"},
    {"*.SQL", "SQL Files (*.SQL)|*.SQL|"},
};

// Puts the preview's picture size into the controls named for height and
// width; "0" clears them and an unknown size changes nothing.
void PutPictureSize(const TControlHost *manager, const TCorbentImagePreviewControl &preview, const QString &heightName,
                    const QString &widthName)
{
    int width = 0, height = 0;
    if (!manager || !preview.PictureSize(width, height))
        return;
    // A name that finds no control is skipped, so a layout may have a field for just one of the
    // two sizes.
    const auto put = [manager](const QString &name, int size) {
        if (TCorbentControl *target = manager->FindControl(name))
            target->SetValue(size == 0 ? QString() : QString::number(size));
    };
    put(heightName, height);
    put(widthName, width);
}

// Remembers the combo's text when it takes the focus and tells the file
// browser's link when it leaves with another text.
class TFileBrowserFocusWatch : public QObject
{
public:
    TFileBrowserFocusWatch(QObject *parent, std::function<void(bool)> onFocus)
        : QObject(parent), m_onFocus(std::move(onFocus))
    {
    }

protected:
    // Returns false for each event, so the combo still handles the focus change itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            m_onFocus(event->type() == QEvent::FocusIn);
        return false;
    }

private:
    // Called with true when the focus arrives and with false when it leaves.
    std::function<void(bool)> m_onFocus;
};

} // namespace

// Turns a list of masks into the text the file dialog takes. Before translation, "*.gif;*.xyz"
// becomes "GIF Images (*.GIF)|*.GIF|(*.xyz)|*.xyz|": a known mask is replaced by its table pair,
// an unknown one keeps its letter case and serves as its own description.
QString FileBrowserFilter(const QString &fileFilter)
{
    QStringList segments = fileFilter.split(QLatin1Char(';'));
    for (QString &segment : segments) {
        // Too short to be a mask, so it stays as it is. The empty segment after a closing
        // semicolon lands here and adds nothing to the joined text.
        if (segment.size() < 3)
            continue;
        const QString upper = segment.toUpper();
        QString pair = QLatin1Char('(') + segment + QStringLiteral(")|") + segment + QLatin1Char('|');
        for (const TKnownMask &known : kKnownMasks) {
            if (upper.contains(QLatin1String(known.Mask))) {
                pair = QLatin1String(known.Pair);
                break;
            }
        }
        segment = TranslateText(pair);
    }
    const QString filter = segments.join(QString()).trimmed();
    return filter.isEmpty() ? QStringLiteral("All Files *.*|*.*") : filter;
}

// ---------------------------------------------------------------- panel

TButtonPanel::TButtonPanel(QWidget *owner, TArrangement arrangement) : QWidget(owner), m_arrangement(arrangement)
{
    // The starting size lasts when the layout gives no width or height, since
    // TControlManager::PlaceControl then keeps the present one.
    resize(arrangement == EditRow ? QSize(200, 22) : QSize(300, 70));
}

// The focus proxy sends focus given to the panel on to the part, so the user can type at once. The
// parts are arranged here because the panel may get no further resize event.
void TButtonPanel::SetParts(QWidget *part, QPushButton *button)
{
    m_part = part;
    m_button = button;
    setFocusProxy(part);
    Arrange();
}

void TButtonPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

// An edit row 200 wide puts the button at x = 178 and leaves the part 200 - 22 - 5 = 173 wide. A
// text area of 300 by 70 has its button at x = 276 and a memo of 271 by 70. Does nothing until
// SetParts has supplied both widgets.
void TButtonPanel::Arrange()
{
    if (!m_part || !m_button)
        return;
    const int buttonSize = m_arrangement == EditRow ? kEditButtonSize : kTextAreaButtonSize;
    m_button->setGeometry(width() - buttonSize, 0, buttonSize, buttonSize);
    // isHidden tells a button hidden on purpose from one whose panel is merely not on screen yet;
    // isVisible would be false for both, and the part would then run under the button.
    const int partWidth = m_button->isHidden() ? width() : width() - buttonSize - kPartGap;
    // A panel narrower than button and gap would give a negative width, which is raised to 0.
    m_part->setGeometry(0, 0, qMax(0, partWidth), m_arrangement == EditRow ? kEditHeight : height());
}

// ---------------------------------------------------------------- file browser

TCorbentFileBrowserControl::TCorbentFileBrowserControl(QWidget *owner)
{
    auto *panel = new TButtonPanel(owner, TButtonPanel::EditRow);
    Control = panel;
    m_combo = new TdxSavedCombo(panel);
    m_combo->setEditable(true);
    m_button = MakeGlyphButton(panel, kFileBrowserGlyph, QStringLiteral("Browse Local\\Remote System"));
    panel->SetParts(m_combo, m_button);
    QObject::connect(m_combo, &QComboBox::editTextChanged, Context(), Guarded(Context(), [this] { Changed(); }));
    QObject::connect(m_button, &QPushButton::clicked, Context(), Guarded(Context(), [this] { Browse(); }));
    // Typing alone does not reach the linked control. The text is noted when the focus arrives,
    // and LinkCallback runs on leaving just when the text has changed, so passing through the
    // field does not load the picture again.
    m_combo->installEventFilter(new TFileBrowserFocusWatch(Context(), [this](bool focusIn) {
        const QString text = m_combo->currentText();
        if (focusIn)
            m_enteredText = text;
        else if (text != m_enteredText && LinkCallback)
            LinkCallback(text);
    }));
}

TCorbentFileBrowserControl::~TCorbentFileBrowserControl()
{
    // Dropped first, so that nothing set off by the steps below can call a linked control that may
    // already be gone.
    LinkCallback = nullptr;
    // Stores the last text of a CACHED field in the combo's list. This needs the combo alive,
    // which is why the wrappers have to be released before the dialog's widgets. Empty texts and
    // those starting with # are not stored.
    if (m_cached && m_combo) {
        const QString text = m_combo->currentText();
        if (!text.isEmpty() && !text.startsWith(QLatin1Char('#'))) {
            // Keeps the combo from sending editTextChanged, which would call Changed on a control
            // that is being destroyed.
            const QSignalBlocker blocker(m_combo);
            m_combo->AddCurrentText();
        }
    }
}

// Reports the new text through editTextChanged but does not run LinkCallback, so a value set from
// code leaves a linked preview as it is.
void TCorbentFileBrowserControl::SetValue(const QString &value)
{
    if (m_combo)
        m_combo->setEditText(value);
}

QString TCorbentFileBrowserControl::GetValue() const
{
    return m_combo ? m_combo->currentText() : QString();
}

void TCorbentFileBrowserControl::FocusControl()
{
    if (m_combo)
        m_combo->setFocus(Qt::OtherFocusReason);
}

bool TCorbentFileBrowserControl::HasRequiredValue() const
{
    return !GetValue().isEmpty();
}

void TCorbentFileBrowserControl::LoadFromTag(const TTag &tag)
{
    LoadRequired(tag.GetAttributes());
    m_cached = CompoundBoolAttribute(tag, "CACHED", false);
    // The location ends in the NAME attribute, or HREF without one, so CACHED fields of the same
    // name in different tags use the same location.
    if (m_cached)
        m_combo->SetRegistryLocation(SettingsRegistryKey() + QStringLiteral("URLs\\"),
                                     CompoundAttribute(tag, "NAME", QStringLiteral("HREF")));
    m_fileFilter = CompoundAttribute(tag, "FILTER");
    m_dialogCaption = CompoundAttribute(tag, "CAPTION");
    m_fileMode = !CompoundBoolAttribute(tag, "DIRONLY", false);
    m_fileNameOnly = CompoundBoolAttribute(tag, "FILENAMEONLY", false);
}

// Lets the user pick a file, or a folder with DIRONLY, and puts it into the combo. Cancelling or
// an empty choice leaves the text and the linked control untouched.
void TCorbentFileBrowserControl::Browse()
{
    if (!m_combo)
        return;
    const QString start = m_combo->currentText();
    // Takes the text up to and including the last slash: "images/pics/a.gif" gives "images/pics/".
    // Without a slash lastIndexOf is -1, the length becomes 0 and the folder is empty.
    const QString startFolder = start.left(start.lastIndexOf(QLatin1Char('/')) + 1);
    QString title = m_dialogCaption;
    if (title.isEmpty())
        title = m_fileMode ? QStringLiteral("Select File") : QStringLiteral("Select Directory");
    QString result;
    if (m_fileMode) {
        QStringList files;
        QString folder = startFolder;
        if (!OpenFileDialog(files, folder, FileBrowserFilter(m_fileFilter), title, false) || files.isEmpty())
            return;
        QCoreApplication::processEvents();
        result = files.first();
    } else {
        QString folder = startFolder;
        if (!BrowseForFolder(folder, title) || folder.isEmpty())
            return;
        result = folder;
    }
    // With FILENAMEONLY a choice of "images/a.gif" is entered as "a.gif", and LinkCallback gets
    // that short form too.
    if (m_fileNameOnly)
        result = QFileInfo(result).fileName();
    // Tested a second time because the dialog and processEvents let other events run, and the
    // combo may have gone meanwhile.
    if (!m_combo)
        return;
    m_combo->setEditText(result);
    if (LinkCallback && result != m_enteredText)
        LinkCallback(result);
    // Noted as the entered text, so that leaving the field afterwards does not run LinkCallback
    // again for the same choice.
    m_enteredText = result;
}

// ---------------------------------------------------------------- style text box

TCorbentStyleTextBoxControl::TCorbentStyleTextBoxControl(QWidget *owner)
{
    auto *panel = new TButtonPanel(owner, TButtonPanel::EditRow);
    Control = panel;
    m_edit = new QLineEdit(panel);
    m_button = MakeGlyphButton(panel, kStyleEditorGlyph, QStringLiteral("Style Editor..."));
    panel->SetParts(m_edit, m_button);
    QObject::connect(m_edit, &QLineEdit::textChanged, Context(), Guarded(Context(), [this] { Changed(); }));
    QObject::connect(m_button, &QPushButton::clicked, Context(), Guarded(Context(), [this] {
                         // The editor works on a copy, which goes back into the field just when
                         // the call reports true; otherwise the field keeps its text and no change
                         // is reported.
                         QString text = GetValue();
                         if (CallEditStyleAttribute(text, MainWindowHandle()))
                             SetValue(text);
                     }));
}

void TCorbentStyleTextBoxControl::SetValue(const QString &value)
{
    if (m_edit)
        m_edit->setText(value);
}

QString TCorbentStyleTextBoxControl::GetValue() const
{
    return m_edit ? m_edit->text() : QString();
}

void TCorbentStyleTextBoxControl::FocusControl()
{
    if (m_edit)
        m_edit->setFocus(Qt::OtherFocusReason);
}

void TCorbentStyleTextBoxControl::LoadFromTag(const TTag &tag)
{
    LoadRequired(tag.GetAttributes());
}

bool TCorbentStyleTextBoxControl::HasRequiredValue() const
{
    return !GetValue().isEmpty();
}

// ---------------------------------------------------------------- text areas with a button

TCorbentButtonTextAreaControl::TCorbentButtonTextAreaControl(QWidget *owner)
{
    auto *panel = new TButtonPanel(owner, TButtonPanel::TextArea);
    Control = panel;
    m_memo = new QPlainTextEdit(panel);
    // Left bare here: the derived constructors give it its hint and, where there is one, its icon
    // and click action.
    m_button = new QPushButton(panel);
    panel->SetParts(m_memo, m_button);
    QObject::connect(m_memo, &QPlainTextEdit::textChanged, Context(), Guarded(Context(), [this] { Changed(); }));
}

void TCorbentButtonTextAreaControl::SetValue(const QString &value)
{
    if (m_memo)
        SetMemoText(*m_memo, value);
}

QString TCorbentButtonTextAreaControl::GetValue() const
{
    return m_memo ? MemoText(*m_memo) : QString();
}

// Reads what the text areas share. The derived versions call this first and then read their own
// attributes.
void TCorbentButtonTextAreaControl::LoadFromTag(const TTag &tag)
{
    LoadRequired(tag.GetAttributes());
    LoadMemo(*m_memo, tag.GetAttributes());
}

// Looks at the raw text of the memo, so blanks or line breaks alone already count as a value.
bool TCorbentButtonTextAreaControl::HasRequiredValue() const
{
    return m_memo && !m_memo->toPlainText().isEmpty();
}

TCorbentStyleTextAreaControl::TCorbentStyleTextAreaControl(QWidget *owner) : TCorbentButtonTextAreaControl(owner)
{
    m_button->setIcon(ImageListIcon(MenuImagesSmall(), kStyleEditorGlyph));
    m_button->setToolTip(QStringLiteral("Style Editor..."));
    QObject::connect(m_button, &QPushButton::clicked, Context(), Guarded(Context(), [this] {
                         QString text = GetValue();
                         // Decided at the click, since m_inlineStyle gets its value in
                         // LoadFromTag, after this connection is made. INLINESTYLE, on by default,
                         // opens the editor for a style attribute; switched off, the one for a
                         // style block.
                         const bool edited = m_inlineStyle ? CallEditStyleAttribute(text, MainWindowHandle())
                                                           : CallEditStyleBlock(text, MainWindowHandle());
                         if (edited)
                             SetValue(text);
                     }));
}

void TCorbentStyleTextAreaControl::LoadFromTag(const TTag &tag)
{
    TCorbentButtonTextAreaControl::LoadFromTag(tag);
    m_inlineStyle = CompoundBoolAttribute(tag, "INLINESTYLE", true);
}

TCorbentSQLTextAreaControl::TCorbentSQLTextAreaControl(QWidget *owner) : TCorbentButtonTextAreaControl(owner)
{
    // The button has nothing behind it: it stays hidden and the memo takes
    // its room.
    m_button->setIcon(ImageListIcon(MenuImagesSmall(), kSqlEditorGlyph));
    m_button->hide();
    // Hiding the button does not resize the panel, so the layout has to be renewed by hand. The
    // cast holds because the base constructor stored a TButtonPanel in Control.
    static_cast<TButtonPanel *>(Control.data())->Arrange();
}

void TCorbentSQLTextAreaControl::LoadFromTag(const TTag &tag)
{
    TCorbentButtonTextAreaControl::LoadFromTag(tag);
    DataSourceControl = CompoundAttribute(tag, "DSNAMECONTROL").toUpper();
    QueryNameControl = CompoundAttribute(tag, "QUERYNAMECONTROL").toUpper();
}

TCorbentMAPTextAreaControl::TCorbentMAPTextAreaControl(QWidget *owner) : TCorbentButtonTextAreaControl(owner)
{
    m_button->setToolTip(QStringLiteral("Image Map Editor..."));
    QObject::connect(m_button, &QPushButton::clicked, Context(), Guarded(Context(), [this] { EditMap(); }));
}

void TCorbentMAPTextAreaControl::LoadFromTag(const TTag &tag)
{
    TCorbentButtonTextAreaControl::LoadFromTag(tag);
    MapNameControl = CompoundAttribute(tag, "MAPNAMECONTROL").toUpper();
}

void TCorbentMAPTextAreaControl::EditMap() const
{
    // A missing manager and a name that fits no control both end in the first message; a control
    // that is found but empty gives the second.
    const TCorbentControl *mapName = Manager ? Manager->FindControl(MapNameControl) : nullptr;
    if (!mapName)
        MessageDlg(
            QStringLiteral("You need to specify the MAPNAMECONTROL attribute in order to activate this feature."),
            mtCustom, {mbOK});
    else if (mapName->GetValue().isEmpty())
        MessageDlg(QStringLiteral("This map does not have a name. The Image Map Editor needs the map name to locate "
                                  "the image that references this map."),
                   mtCustom, {mbOK});
}

// ---------------------------------------------------------------- image preview

TCorbentImagePreviewControl::TCorbentImagePreviewControl(QWidget *owner) : m_box(new TCanvasScrollBox(owner))
{
    Control = m_box;
}

void TCorbentImagePreviewControl::LoadFromTag(const TTag &tag)
{
    FileBrowserName = CompoundAttribute(tag, "FILEBROWSER");
    ColorPickerName = CompoundAttribute(tag, "COLORPICKER");
    HeightTextName = CompoundAttribute(tag, "HEIGHTTEXT");
    WidthTextName = CompoundAttribute(tag, "WIDTHTEXT");
    // The background ApplyColor uses while the picker's text is empty: DEFAULTCOLOR if the tag has
    // it, otherwise the button face colour of the box's own palette.
    m_defaultColor = tag.GetAttributes().HasAttribute(QStringLiteral("DEFAULTCOLOR"))
                         ? ToQColor(HexToColor(CompoundAttribute(tag, "DEFAULTCOLOR")))
                         : ToQColor(clBtnFace, m_box->palette());
    m_box->SetTiled(false);
}

// Resolves the path and shows the picture without touching the height and width fields; SetValue
// is the call that also fills those.
void TCorbentImagePreviewControl::ShowFile(const QString &value)
{
    if (m_box)
        m_box->ShowFile(ToSlashes(ResolveRelativePath(QString(), value)));
}

// Answers false, with width and height unchanged, when the image view is hidden or has no file.
// PutPictureSize then leaves its target fields alone.
bool TCorbentImagePreviewControl::PictureSize(int &width, int &height) const
{
    const TdxImage *view = m_box ? m_box->ImageView() : nullptr;
    if (!view || view->isHidden() || view->Filename().isEmpty())
        return false;
    view->GetImageSize(width, height);
    return true;
}

// The picture has to be shown first, because the size is read from the image view.
void TCorbentImagePreviewControl::SetValue(const QString &value)
{
    ShowFile(value);
    PutPictureSize(Manager, *this, HeightTextName, WidthTextName);
}

QString TCorbentImagePreviewControl::GetValue() const
{
    return m_box ? m_box->ImageView()->Filename() : QString();
}

// Does nothing until LinkPreviewColorPicker has set m_picker. Afterwards it runs once for the link
// and again for each change the picker reports.
void TCorbentImagePreviewControl::ApplyColor()
{
    const TdxColorCombo *combo = m_picker ? m_picker->ColorCombo() : nullptr;
    if (!m_box || !combo)
        return;
    m_box->SetColor(combo->GetColorText().isEmpty() ? FromQColor(m_defaultColor) : combo->SelectedColor());
    // Pending events are handled after the colour is set and before the same file is shown again.
    QCoreApplication::processEvents();
    m_box->ShowFile(m_box->FileName());
}

// ---------------------------------------------------------------- buttons

TCorbentRecalcImageControl::TCorbentRecalcImageControl(QWidget *owner)
{
    QPushButton *button = MakeGlyphButton(owner, kRecalcImageGlyph, QStringLiteral("Recalc Image Size"));
    Control = button;
    QObject::connect(button, &QPushButton::clicked, Context(), Guarded(Context(), [this] { Recalc(); }));
}

void TCorbentRecalcImageControl::LoadFromTag(const TTag &tag)
{
    HeightTextName = CompoundAttribute(tag, "HEIGHTTEXT");
    WidthTextName = CompoundAttribute(tag, "WIDTHTEXT");
    ImageName = CompoundAttribute(tag, "IMAGE");
    if (auto *button = qobject_cast<QPushButton *>(Control.data()))
        button->setText(CompoundAttribute(tag, "CAPTION"));
}

// Copies the size of the picture already shown in the control named by IMAGE; it loads nothing. If
// that name finds no control, or one that is not an image preview, the cast gives null and the
// fields stay as they are.
void TCorbentRecalcImageControl::Recalc() const
{
    if (const auto *preview =
            Manager ? dynamic_cast<const TCorbentImagePreviewControl *>(Manager->FindControl(ImageName)) : nullptr)
        PutPictureSize(Manager, *preview, HeightTextName, WidthTextName);
}

TCorbentBookmarkButton::TCorbentBookmarkButton(QWidget *owner)
{
    QPushButton *button = MakeGlyphButton(owner, -1, QString());
    Control = button;
    QObject::connect(button, &QPushButton::clicked, Context(), Guarded(Context(), [this] { Pick(); }));
}

void TCorbentBookmarkButton::LoadFromTag(const TTag &tag)
{
    BookmarkTextName = CompoundAttribute(tag, "BOOKMARKTEXT");
    const QString type = CompoundAttribute(tag, "BOOKMARKTYPE").toUpper();
    // Any word other than NETSCAPE or EXPLORER, in whatever letter case, gives None, and Pick then
    // returns at once.
    BookmarkType = type == QLatin1String("NETSCAPE") ? Bookmarks : type == QLatin1String("EXPLORER") ? Favorites : None;
    auto *button = qobject_cast<QPushButton *>(Control.data());
    switch (BookmarkType) {
    case Bookmarks:
        button->setToolTip(QStringLiteral("Select from Netscape Bookmarks"));
        button->setIcon(ImageListIcon(MenuImagesSmall(), kBookmarksGlyph));
        break;
    case Favorites:
        button->setToolTip(QStringLiteral("Select from MSIE favorites"));
        button->setIcon(ImageListIcon(MenuImagesSmall(), kFavoritesGlyph));
        break;
    case None:
        button->setToolTip(QString());
        break;
    }
}

void TCorbentBookmarkButton::Pick() const
{
    if (BookmarkType == None)
        return;
    const QString url = BookmarkType == Bookmarks ? PickNetscapeBookmark() : PickFavorite();
    // An empty address, as when nothing was picked, leaves the target null, so its present value
    // is not overwritten.
    TCorbentControl *target = Manager && !url.isEmpty() ? Manager->FindControl(BookmarkTextName) : nullptr;
    if (target)
        target->SetValue(url);
}

// ---------------------------------------------------------------- factory and links

std::unique_ptr<TCorbentControl> CreateCompoundControl(const QString &upperType, QWidget *owner)
{
    const auto is = [&upperType](const char *word) {
        return upperType.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    if (is("FileBrowser"))
        return std::make_unique<TCorbentFileBrowserControl>(owner);
    if (is("StyleTextArea"))
        return std::make_unique<TCorbentStyleTextAreaControl>(owner);
    if (is("StyleTextBox"))
        return std::make_unique<TCorbentStyleTextBoxControl>(owner);
    if (is("ImgMapTextArea"))
        return std::make_unique<TCorbentMAPTextAreaControl>(owner);
    if (is("ImageRecalcBtn"))
        return std::make_unique<TCorbentRecalcImageControl>(owner);
    if (is("ImagePreview"))
        return std::make_unique<TCorbentImagePreviewControl>(owner);
    if (is("BookmarkButton"))
        return std::make_unique<TCorbentBookmarkButton>(owner);
    if (is("SQLTextArea"))
        return std::make_unique<TCorbentSQLTextAreaControl>(owner);
    // Null tells CreateCorbentControl that the word is unknown here as well, and it makes its
    // placeholder.
    return nullptr;
}

bool LinkPreviewFileBrowser(TCorbentControl *preview, TCorbentControl *fileBrowser)
{
    // The casts give null for a null pointer and for a control of another kind; in both cases
    // nothing is linked and the result is false.
    auto *view = dynamic_cast<TCorbentImagePreviewControl *>(preview);
    auto *browser = dynamic_cast<TCorbentFileBrowserControl *>(fileBrowser);
    if (!view || !browser)
        return false;
    // The callback keeps a plain pointer, so the preview must live as long as the browser can call
    // it. Linking the browser again replaces the earlier callback.
    browser->LinkCallback = [view](const QString &text) { view->SetValue(text); };
    // ShowFile rather than SetValue: the first picture must not overwrite height and width values
    // the fields already hold. Later changes go through SetValue and do update them.
    view->ShowFile(browser->GetValue());
    return true;
}

bool LinkPreviewColorPicker(TCorbentControl *preview, TCorbentControl *picker)
{
    auto *view = dynamic_cast<TCorbentImagePreviewControl *>(preview);
    auto *colors = dynamic_cast<TCorbentColorPicker *>(picker);
    if (!view || !colors)
        return false;
    // Has to come before the first ApplyColor call, which returns early without a picker.
    view->m_picker = colors;
    colors->AddChangeHandler([view] { view->ApplyColor(); });
    view->ApplyColor();
    return true;
}

} // namespace qv
