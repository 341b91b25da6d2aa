#include "cli/commands.h"
#include "cli/cli_support.h"
namespace kelvaro::cli {
int runMultiply(const QStringList&) { return usageError("not built yet"); }
}
