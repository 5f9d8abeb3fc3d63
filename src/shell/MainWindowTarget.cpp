#include "shell/MainWindowTarget.h"

#include "shell/frmKVX.h"

namespace kvx {

void MainWindowTarget::setEncode(const QString& code) { f.strEncode = code; }

} // namespace kvx
