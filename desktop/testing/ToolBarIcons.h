#pragma once

#include <QStringList>

#include <map>
#include <string>

class QToolBar;

namespace zelmora::desktop::testing {

// The commands of `bar` whose picture is not the programs' icon named for them in `expected`
// (object name of the action -> icon name), each with what is wrong; commands of the bar that are not
// named in `expected` are reported too, and so are names the bar lacks.
QStringList ToolBarIconMismatches(const QToolBar& bar, const std::map<QString, std::string>& expected);

}  // namespace zelmora::desktop::testing
