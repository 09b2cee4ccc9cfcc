/*
 * Loads the chart module as a shared library at run time and resolves its four entry points. The
 * file is the path set with setChartModuleFile or, failing that, QM_CHART_MODULE beside the
 * executable. Each path is tried once; its result, functions or error text, is cached and returned
 * again.
 */
#include "screens/schedule/chart_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <map>
#include <type_traits>

namespace qm {

namespace {

QString& chartModulePath()
{
    static QString path;
    return path;
}

}  // namespace

QString chartModuleFile()
{
    if (chartModulePath().isEmpty())
        return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" QM_CHART_MODULE));
    return chartModulePath();
}

void setChartModuleFile(const QString& path) { chartModulePath() = path; }

const ChartModule& loadChartModule()
{
    static std::map<QString, ChartModule> tried;
    const QString file = chartModuleFile();
    // std::map entries never move, so the returned reference stays valid after later paths are
    // added.
    const auto [at, first] = tried.try_emplace(file);
    ChartModule& module = at->second;
    if (!first)
        return module;
    // The loader's own text for a missing file names paths it made up on the way.
    if (!QFileInfo::exists(file)) {
        module.error = QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(file));
        return module;
    }
    QLibrary library(file);
    if (!library.load()) {
        module.error = library.errorString();
        return module;
    }
    // A missing symbol leaves no error string of its own.
    QString missing;
    auto entry = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        if (!function && missing.isEmpty())
            missing = QString::fromLatin1(name);
    };
    entry(module.createView, "qm_chart_create_view");
    entry(module.drawView, "qm_chart_draw_view");
    entry(module.renderView, "qm_chart_render_view");
    entry(module.markView, "qm_chart_mark_view");
    if (!missing.isEmpty()) {
        // One missing symbol clears every function, so a module either has all four or carries an
        // error.
        module = {};
        module.error = QStringLiteral("%1 has no function %2").arg(QDir::toNativeSeparators(file), missing);
    }
    return module;
}

}  // namespace qm
