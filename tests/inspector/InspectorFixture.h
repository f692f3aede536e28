#pragma once
// A window with a property inspector and a small owner: each row keeps its
// name, value text, type, static text and list items; the owner takes every
// handed value and logs the events the tree fires.

#include "u_ReportPropertyEditors.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace qv::test {

struct TOwnerRow : TNodeData
{
    QString Name;
    QString Value;
    TValueDataType Type = vtString;
    QString Static;
    QStringList Items;
    bool Modified = false;
};

class InspectorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        auto *layout = new QVBoxLayout(&window);
        tree = new TVTPropertyTree(&window);
        other = new QLineEdit(&window);
        layout->addWidget(tree);
        layout->addWidget(other);

        tree->OnGetText = [this](PVirtualNode node, int column, TVSTTextType type, QString &text) {
            Touch(node);
            const TOwnerRow *row = Row(node);
            if (!row)
                return;
            if (column == 0)
                text = row->Name;
            else
                text = type == ttStatic ? row->Static : row->Value;
        };
        tree->OnGetDataType = [this](PVirtualNode node, TValueDataType &type) {
            Touch(node);
            type = Row(node)->Type;
        };
        tree->OnSetValue = [this](PVirtualNode node, const QString &value) {
            Touch(node);
            log << QStringLiteral("set:") + value;
            TOwnerRow *row = Row(node);
            if (row->Type == vtMeasurement)
                row->Static = value;
            else
                row->Value = value;
        };
        tree->OnPostData = [this](PVirtualNode node, const QString &oldValue, const QString &newValue) {
            Touch(node);
            log << QStringLiteral("post:%1->%2").arg(oldValue, newValue);
        };
        tree->OnEnterKeypress = [this](TVTPropertyTree &) { log << QStringLiteral("enter"); };
        tree->OnGetComboValue = [this](PVirtualNode node, QStringList &values) {
            Touch(node);
            values = Row(node)->Items;
        };
        tree->OnExtendedButtonClick = [this](PVirtualNode node, QString &value, bool &) {
            Touch(node);
            log << QStringLiteral("button:") + value;
        };
        tree->OnChange = [this](PVirtualNode node) { Touch(node); };
        tree->OnIsNodeModified = [this](TVTPropertyTree &, PVirtualNode node, bool &modified) {
            Touch(node);
            modified = Row(node)->Modified;
        };

        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    TOwnerRow *Row(PVirtualNode node) const { return tree->GetNodeData<TOwnerRow>(node); }

    PVirtualNode Add(const QString &name, const QString &value, TValueDataType type, PVirtualNode parent = nullptr)
    {
        auto row = std::make_unique<TOwnerRow>();
        row->Name = name;
        row->Value = value;
        row->Type = type;
        return tree->AddChild(parent, std::move(row));
    }

    // Focuses and selects the row, which opens its editor, and puts the
    // keyboard into the editor with all text selected.
    void Select(PVirtualNode node)
    {
        tree->SetFocusedNode(node);
        tree->SetSelected(node, true);
        tree->FocusEditor();
    }

    QPoint CellCenter(PVirtualNode node, int column) const { return tree->GetDisplayRect(node, column).center(); }

    // A row the owner has dropped must never reach a handler again.
    void Touch(PVirtualNode node)
    {
        if (node && node == deleted)
            ADD_FAILURE() << "an event received a deleted row";
    }

    QWidget window;
    TVTPropertyTree *tree = nullptr;
    QLineEdit *other = nullptr;
    QStringList log;
    PVirtualNode deleted = nullptr;
};

} // namespace qv::test
