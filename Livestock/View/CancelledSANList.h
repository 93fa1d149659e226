#pragma once

#include "Shared/Shell/BaseForms.h"
#include "src/Platform/Rtl/DateTime.h"

#include <QString>
#include <memory>

class TButton;
class TDataSource;
class TkxQuery;
class TwwDBGrid;

// The cancelled notices whose number a new notice may take (the pastoral firm): those of the same
// type and date, other than the notice itself. OK makes the notice a copy of the chosen one and keeps
// its number to re-use when the job is saved; None re-uses nothing.
class TfmCancelledSANList : public T_KeyForm {
public:
    TfmCancelledSANList(TComponent* owner, int sanID, int sanType, TDateTime date, int jobNo);
    QString ClassName() const override { return QStringLiteral("TfmCancelledSANList"); }

    TwwDBGrid* grdSANs = nullptr;
    TButton* btOK = nullptr;
    TButton* btNone = nullptr;
    TButton* btCancel = nullptr;
    std::unique_ptr<TkxQuery> SANs;

    void OKClick();
    void NoneClick();

private:
    int FSANID;
    int FJobNo;
    TDataSource* dsSANs = nullptr;
};

// Shows the cancelled notices for the notice of the job (number, type, date); true when one was chosen.
bool ShowCancelledSANList(int sanID, int sanType, TDateTime date, int jobNo);
