#include "u_DesignerCore.h"
#include "u_MainWindowControls.h"

#include "u_ReportControls.h"
#include "Handles.h"
#include "u_XMLDocument.h"

#include <QMainWindow>

namespace qv {

TMainWindowControls::TMainWindowControls() = default;
TMainWindowControls::~TMainWindowControls() = default;

TWindowArea::TWindowArea(TDesignerCore &core) : QObject(core.Window()), m_core(core) {}

} // namespace qv
