#pragma once
// The floors of a report file's open and close, shared by the model's and
// the main window's benchmarks: the least a plain program does for the same
// result. The open's floor deciphers the file, parses the XML with pugixml
// and makes one bare widget per element; the close's deletes those widgets.

#include "BenchFloor.h"
#include "u_ReportContainer.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace qv::bench {

// As many bare widgets as the report has elements, spread over ten parents
// as the elements are over the bands.
inline std::vector<std::unique_ptr<QWidget>> MakeBareWidgets(int count)
{
    std::vector<std::unique_ptr<QWidget>> parents;
    for (int i = 0; i < 10; ++i)
        parents.push_back(std::make_unique<QWidget>());
    for (int i = 0; i < count; ++i)
        new QWidget(parents[size_t(i) % parents.size()].get());
    return parents;
}

// The best of three runs, each deleting its widgets untimed once the
// events their making posted are delivered.
inline double OpenFloor(const QString &fileName, int elements)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        std::vector<std::unique_ptr<QWidget>> widgets;
        const double time = Milliseconds([&] {
            QFile file(fileName);
            if (!file.open(QIODevice::ReadOnly))
                return;
            const TDecodedReportContainer container = DecodeReportContainer(file.readAll());
            pugi::xml_document document;
            document.load_buffer(container.Payload.constData(), size_t(container.Payload.size()));
            widgets = MakeBareWidgets(elements);
        });
        QCoreApplication::sendPostedEvents();
        best = run == 0 ? time : std::min(best, time);
    }
    return best;
}

inline double CloseFloor(int elements)
{
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        std::vector<std::unique_ptr<QWidget>> widgets = MakeBareWidgets(elements);
        QCoreApplication::sendPostedEvents();
        const double time = Milliseconds([&] { widgets.clear(); });
        best = run == 0 ? time : std::min(best, time);
    }
    return best;
}

} // namespace qv::bench
