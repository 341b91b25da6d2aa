#include "cli/commands.h"
#include "cli/cli_support.h"
namespace kelvaro::cli {
int runBlend(const QStringList&) { return usageError("not built yet"); }
}
