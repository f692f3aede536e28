/*
 * Turns the tags of an editor layout into placed widgets with wrappers. BuildControls takes the
 * tags in order: it settles a free name, finds the anchor point, creates, loads and places the
 * control, stores it in m_controls and then adds the children of a container. Anchors and sizes
 * may name other controls, and FindControl sees just those already stored, so the order of the
 * tags matters. A container's children are built by a short-lived second manager and end up in the
 * same flat list.
 */
#include "ControlManager.h"

#include "CorbentCompound.h"
#include "FormQVReportBase.h"
#include "u_BetterWideComboBox.h"
#include "u_ColorCombo.h"
#include "u_Tag.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPoint>
#include <QTabWidget>
#include <QWidget>
#include <utility>

namespace qv {

namespace {

const QString &UnknownTypeFormat()
{
    static const QString format = QStringLiteral("Unknown Control of type (%1)");
    return format;
}

} // namespace

// QFontInfo gives the pixel size really in use, also for a font set in points, where QFont itself
// would answer -1. A size of 13 still counts as normal, 14 as large.
bool UsesLargeFonts()
{
    const QWidget *window = MainWindow();
    const QFont font = window ? window->font() : QApplication::font();
    return QFontInfo(font).pixelSize() > kLargeFontPixels;
}

std::unique_ptr<TCorbentControl> CreateCorbentControl(const QString &typeName, QWidget *owner)
{
    const QString type = typeName.toUpper();
    const auto is = [&type](const char *word) { return type.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("Panel"))
        return std::make_unique<TCorbentPanelControl>(new QGroupBox(owner));
    if (is("TabDialog"))
        return std::make_unique<TCorbentTabControl>(new QTabWidget(owner));
    if (is("Label"))
        return std::make_unique<TCorbentLabelControl>(new QLabel(owner));
    if (is("TextBox"))
        return std::make_unique<TCorbentTextControl>(new QLineEdit(owner));
    if (is("DropDown"))
        return std::make_unique<TTagMarkupComboBox>(new TBetterWideComboBox(owner));
    if (is("ListBox"))
        return std::make_unique<TCorbentListBox>(new QListWidget(owner));
    if (is("CheckBox"))
        return std::make_unique<TCorbentCheckBox>(new QCheckBox(owner));
    if (is("RadioGroup"))
        return std::make_unique<TCorbentRadioGroup>(new QGroupBox(owner));
    if (is("TextArea"))
        return std::make_unique<TCorbentMemoControl>(new QPlainTextEdit(owner));
    if (is("FontPicker"))
        return std::make_unique<TCorbentFontPicker>(new TBetterWideComboBox(owner));
    if (is("ColorPicker"))
        return std::make_unique<TCorbentColorPicker>(new TdxColorCombo(owner));
    if (is("Image"))
        return std::make_unique<TCorbentImageControl>(new QLabel(owner));
    if (is("ColorLabel"))
        return std::make_unique<TCorbentColorLabelControl>(new QLabel(owner));
    // CreateCompoundControl answers null for a word it does not know, which leads on to the
    // placeholder; the result is therefore a control for any word.
    if (std::unique_ptr<TCorbentControl> compound = CreateCompoundControl(type, owner))
        return compound;
    auto *placeholder = new QGroupBox(UnknownTypeFormat().arg(type), owner);
    placeholder->resize(placeholder->width(), 20);
    return std::make_unique<TCorbentPanelControl>(placeholder, true);
}

TControlManager::TControlManager(QWidget *container) : m_container(container) {}

TControlManager::~TControlManager() = default;

TNamedControls TControlManager::TakeControls()
{
    return std::exchange(m_controls, {});
}

TCorbentControl *TControlManager::FindControl(const QString &name) const
{
    for (const TNamedControl &entry : m_controls)
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.Control.get();
    return nullptr;
}

void TControlManager::FreeControls()
{
    m_controls.clear();
}

void TControlManager::NotifyChange(TCorbentControl *control)
{
    if (OnChange)
        OnChange(control);
}

void TControlManager::BuildControls(const std::vector<TTag *> &tags, TControlManager *root)
{
    // Set before the loop, because CreateControl hands m_root to each control and CreateChildren
    // passes it on to nested managers.
    m_root = root ? root : this;
    for (const TTag *tag : tags) {
        const QString name =
            MakeUniqueName(tag->GetAttributes().GetValueDef(QStringLiteral("NAME"), QStringLiteral("UNKNOWN_CONTROL")));
        const QPoint origin = GetAnchorPoint(*tag);
        m_controls.push_back({name, CreateControl(*tag, origin)});
        // The reference stays good through the push_back calls below: growing the list moves the
        // owning pointers, not the controls they point to.
        TCorbentControl &control = *m_controls.back().Control;
        for (TNamedControl &child : CreateChildren(control, *tag)) {
            // So far a child's name is unique just within its own container. Two containers with a
            // child HREF each give HREF and HREF1 here.
            child.Name = MakeUniqueName(child.Name);
            m_controls.push_back(std::move(child));
        }
    }
}

// The first control keeps the plain name and later ones get the lowest free number: with HREF and
// HREF1 taken, another HREF becomes HREF2. Names that differ in letter case alone count as equal.
QString TControlManager::MakeUniqueName(const QString &name) const
{
    if (!FindControl(name))
        return name;
    for (int number = 1;; ++number) {
        const QString candidate = name + QString::number(number);
        if (!FindControl(candidate))
            return candidate;
    }
}

// For an anchor at (10, 20) that is 100 wide and 30 high, NE gives (110, 20), SW (10, 50) and SE
// (110, 50); any other corner word gives its top left (10, 20). Without a known anchor the origin
// is (0, 0).
QPoint TControlManager::GetAnchorPoint(const TTag &tag) const
{
    const TTagAttributes &attributes = tag.GetAttributes();
    const TCorbentControl *anchor = FindControl(attributes.GetValue(QStringLiteral("ANCHOR")));
    if (!anchor || !anchor->Control)
        return QPoint(0, 0);
    const QWidget &widget = *anchor->Control;
    QPoint origin = widget.pos();
    const QString corner = attributes.GetValue(QStringLiteral("CORNER")).toUpper();
    if (corner == QLatin1String("NE") || corner == QLatin1String("SE"))
        origin.rx() += widget.width();
    if (corner == QLatin1String("SW") || corner == QLatin1String("SE"))
        origin.ry() += widget.height();
    return origin;
}

std::unique_ptr<TCorbentControl> TControlManager::CreateControl(const TTag &tag, const QPoint &origin)
{
    std::unique_ptr<TCorbentControl> control =
        CreateCorbentControl(tag.GetAttributes().GetValue(QStringLiteral("TYPE")), m_container);
    // Base path and manager are set before LoadFromTag, so both are in place while the attributes
    // are read. Placing comes last, since PlaceControl falls back on the size the control has
    // after loading.
    control->SetBasePath(m_basePath);
    control->Manager = m_root;
    control->LoadFromTag(tag);
    if (control->Control)
        PlaceControl(*control->Control, tag, origin);
    return control;
}

void TControlManager::PlaceControl(QWidget &control, const TTag &tag, const QPoint &origin) const
{
    const TTagAttributes &attributes = tag.GetAttributes();
    const bool large = UsesLargeFonts();
    // With large fonts an LF word replaces its normal word when present.
    const auto text = [&](const char *word) {
        const QString normal = attributes.GetValue(QLatin1String(word));
        return large ? attributes.GetValueDef(QStringLiteral("LF") + QLatin1String(word), normal) : normal;
    };
    // DOWN=5 with LFDOWN=8 gives 8 with large fonts and 5 otherwise; a missing word counts as 0.
    const auto number = [&](const char *word) {
        const int normal = attributes.GetIntDef(QLatin1String(word), 0);
        return large ? attributes.GetIntDef(QStringLiteral("LF") + QLatin1String(word), normal) : normal;
    };
    const QString widthText = text("WIDTH");
    const QString heightText = text("HEIGHT");
    const int down = number("DOWN");
    const int right = number("RIGHT");
    const int padWidth = attributes.GetIntDef(QStringLiteral("MAXWIDTHPADDING"), kMaximumSizePadding);
    const int padHeight = attributes.GetIntDef(QStringLiteral("MAXHEIGHTPADDING"), kMaximumSizePadding);

    // A size text is first tried as the name of an earlier control, whose width or height is
    // copied, then as a number. Anything else gives 0, which means no size was given.
    const auto size = [this](const QString &sizeText, bool horizontal) {
        if (const TCorbentControl *other = FindControl(sizeText); other && other->Control)
            return horizontal ? other->Control->width() : other->Control->height();
        bool ok = false;
        const int value = sizeText.trimmed().toInt(&ok);
        return ok ? value : 0;
    };
    int width = size(widthText, true);
    int height = size(heightText, false);
    // Fills the rest of the container: 400 wide with the origin at 50, RIGHT=10 and a padding of
    // 10 leaves 330.
    if (widthText == QLatin1String("MAXIMUM"))
        width = m_container->width() - origin.x() - right - padWidth;
    if (heightText == QLatin1String("MAXIMUM"))
        height = m_container->height() - origin.y() - down - padHeight;

    control.move(origin.x() + right, origin.y() + down);
    // Zero or a negative result, such as MAXIMUM in a container that is too small, keeps the
    // control's present size.
    control.resize(width > 0 ? width : control.width(), height > 0 ? height : control.height());
}

TNamedControls TControlManager::CreateChildren(TCorbentControl &control, const TTag &tag)
{
    const std::vector<TTag *> children = tag.FilterChildTags({QStringLiteral("CONTROL"), QStringLiteral("CONTAINER")});
    if (children.empty() || tag.GetLocalName().compare(QLatin1String("CONTAINER"), Qt::CaseInsensitive) != 0)
        return {};
    // The nested manager dies when this callback returns, so its controls are taken out first and
    // report to m_root instead of to it. Its FindControl knows the siblings alone, so an ANCHOR
    // inside a container cannot reach a control outside.
    return control.CreateChildControls(children, [this](QWidget *container, const std::vector<TTag *> &tags) {
        TControlManager manager(container);
        manager.SetBasePath(m_basePath);
        manager.BuildControls(tags, m_root);
        return manager.TakeControls();
    });
}

} // namespace qv
