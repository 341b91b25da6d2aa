// kelvaro-cli(1) and the bash completion of kelvaro-cli, written from the
// command table and each command's declared command line, so that they list
// exactly what the parsers take and --help shows. The build runs
// `kelvaro-cli --man` and `kelvaro-cli --completion bash` to make the
// installed files.
#pragma once

#include <QString>

namespace kelvaro::cli {

QString manPage();
QString bashCompletion();

}  // namespace kelvaro::cli
