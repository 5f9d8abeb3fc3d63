#pragma once
// What the encode dialog may do to the window that opened it.
#include <QString>

namespace kvx {

class EncodeTarget {
public:
    virtual ~EncodeTarget() = default;
    // Leaves the code for the transfer that follows the dialog's OK.
    virtual void setEncode(const QString& code) = 0;
};

} // namespace kvx
