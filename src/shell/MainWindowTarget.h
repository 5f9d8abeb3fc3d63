#pragma once
// The main window as the encode dialog sees it.
#include "encode/EncodeTarget.h"

namespace kvx {

class frmKVX;

class MainWindowTarget final : public EncodeTarget {
public:
    explicit MainWindowTarget(frmKVX& form) : f(form) {}
    void setEncode(const QString& code) override;
    void focusFirstIncompletePoint() override;

private:
    frmKVX& f;
};

} // namespace kvx
