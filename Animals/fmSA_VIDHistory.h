#pragma once

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TDataSource;
class TkxQuery;
class TPanel;
class TwwDBGrid;

// The visual or electronic IDs an animal had before each change, newest change first (read-only).
class TfmSA_VIDHistory : public TForm {
public:
    explicit TfmSA_VIDHistory(TComponent* owner);
    ~TfmSA_VIDHistory() override;
    QString ClassName() const override { return QStringLiteral("TfmSA_VIDHistory"); }

    // "Visual ID History" of the animal; a message instead when it never had another visual ID.
    static void ShowVisualIDHistory(const QString& visualID, int animalID);
    // "Electronic ID History" of the animal; a message instead when it never had another one.
    static void ShowElectronicIDHistory(const QString& electronicID, int animalID);
    // Opens the history of visual IDs (visual) or electronic IDs of the animal.
    void LoadIDHistory(bool visual, int animalID);

    TPanel* pnlTitle = nullptr;
    TwwDBGrid* grdHistory = nullptr;
    TButton* btnOK = nullptr;
    TkxQuery* qryHistory = nullptr;
    TDataSource* dsHistory = nullptr;

private:
    static void ShowHistory(bool visual, const QString& idText, int animalID);
};

// "Cross Reference Visual ID & Electronic ID...": this release has no cross reference; the notice says so.
void ShowVisualElectronicIDCrossReference();
