#include "cli/commands.h"
#include "cli/cli_support.h"
namespace kelvaro::cli {
int runAdjust(const QStringList&) { return usageError("not built yet"); }
}
