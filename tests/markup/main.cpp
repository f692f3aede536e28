#include "QvTestMain.h"
#include "u_AppUnits.h"
#include "u_MarkupUnits.h"
#include "u_ModelUnits.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The tag reader writes its log into the current folder: keep it out of the
// source and build trees.
class TemporaryCurrentFolder : public ::testing::Environment
{
public:
    void SetUp() override { QDir::setCurrent(qv::test::TempFolder()); }
};

} // namespace

int main(int argc, char *argv[])
{
    qv::TUnitList units = qv::AppUnits();
    for (const qv::TUnitList &more : {qv::ModelUnits(), qv::MarkupUnits()})
        units.insert(units.end(), more.begin(), more.end());
    ::testing::AddGlobalTestEnvironment(new TemporaryCurrentFolder);
    return qv::test::RunAllTests(argc, argv, units);
}
