#pragma once
// TControlManager turns the CONTROL and CONTAINER elements of an editor
// layout into tag-editor controls inside one container: it makes each one
// by its TYPE word, names it uniquely, places and sizes it relative to an
// earlier control, lets containers build their children and finds any
// control by name.

#include "CorbentControl.h"

#include <QString>
#include <functional>
#include <vector>

class QPoint;
class QWidget;

namespace qv {

class TTag;

inline constexpr int kLargeFontPixels = 13;
inline constexpr int kMaximumSizePadding = 10;

// Whether the main window's font (the application's without one) is large:
// its pixel size exceeds kLargeFontPixels.
bool UsesLargeFonts();

// Makes the control for the TYPE word inside the owner container: the plain
// and container controls, then the compound ones; an unknown or unbuilt word
// gives a placeholder group box.
std::unique_ptr<TCorbentControl> CreateCorbentControl(const QString &typeName, QWidget *owner);

class TControlManager final : public TControlHost
{
public:
    explicit TControlManager(QWidget *container);
    ~TControlManager();
    TControlManager(const TControlManager &) = delete;
    TControlManager &operator=(const TControlManager &) = delete;

    void SetBasePath(const QString &path) { m_basePath = path; }
    const TNamedControls &GetControls() const { return m_controls; }
    // Hands the names and wrappers over, leaving this manager empty.
    TNamedControls TakeControls();
    TCorbentControl *FindControl(const QString &name) const override;

    // Builds the elements in order; controls report to root, this manager
    // when none is given.
    void BuildControls(const std::vector<TTag *> &tags, TControlManager *root = nullptr);
    // Releases every wrapper; called before the dialog's widgets die.
    void FreeControls();

    std::function<void(TCorbentControl *)> OnChange;
    void NotifyChange(TCorbentControl *control) override;

    QWidget *Container() const { return m_container; }

private:
    QString MakeUniqueName(const QString &name) const;
    QPoint GetAnchorPoint(const TTag &tag) const;
    std::unique_ptr<TCorbentControl> CreateControl(const TTag &tag, const QPoint &origin);
    void PlaceControl(QWidget &control, const TTag &tag, const QPoint &origin) const;
    TNamedControls CreateChildren(TCorbentControl &control, const TTag &tag);

    QWidget *m_container;
    QString m_basePath;
    TControlManager *m_root = this;
    TNamedControls m_controls;
};

} // namespace qv
