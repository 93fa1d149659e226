#pragma once

// Spray nozzles and droplet sizes: the list that spray records pick their nozzle from. Nozzles are
// shared by every client dataset unless they belong to one client.

#include "Shared/Shell/BaseForms.h"

class TButton;
class TDataSource;
class TkxQuery;
class TwwDBGrid;

class TfrmNozzles : public T_KeyForm {
public:
    explicit TfrmNozzles(TComponent* owner);
    ~TfrmNozzles() override;
    QString ClassName() const override { return QStringLiteral("TfrmNozzles"); }

    TkxQuery* qryNozzles = nullptr;
    TDataSource* dsNozzles = nullptr;
    TwwDBGrid* grdNozzles = nullptr;
    TButton* btAdd = nullptr;
    TButton* btEdit = nullptr;
    TButton* btDelete = nullptr;
    TButton* btClose = nullptr;

    // Opens the list of the current client's and the shared nozzles.
    void Prepare();
    void btAddClick();
    void btEditClick();
    void btDeleteClick();
    // Edit and delete follow whether the list has rows (delete also the user's delete right).
    void UpdateButtons();

private:
    void FormKeyDown(Word& key, TShiftState shift);
};

// Shows the Spray Nozzles list.
void ShowSprayNozzles();
