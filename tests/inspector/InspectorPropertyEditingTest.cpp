#include "InspectorFixture.h"

#include "u_PropertyEditing.h"
#include "u_SharedRegistry.h"

namespace qv::test {

namespace {

using InspectorPropertyEditing = InspectorFixture;

// The report model reaches the main window's inspector through the services
// this subsystem registers at start-up.
TEST_F(InspectorPropertyEditing, ModelRefreshReloadsTheOpenEditor)
{
    const PVirtualNode name = Add(QStringLiteral("name"), QStringLiteral("abc"), vtString);
    Select(name);
    ASSERT_EQ(tree->MainEdit()->text(), QLatin1String("abc"));
    Row(name)->Value = QStringLiteral("def");

    PropertyEditing().RefreshEditorText();
    EXPECT_EQ(tree->MainEdit()->text(), QLatin1String("abc")); // not published yet

    SharedRegistry().PropertyTree = tree;
    PropertyEditing().RefreshEditorText();
    EXPECT_EQ(tree->MainEdit()->text(), QLatin1String("def"));
    SharedRegistry().PropertyTree = nullptr;
}

} // namespace

} // namespace qv::test
