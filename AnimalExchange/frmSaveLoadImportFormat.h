#pragma once

#include "src/Platform/Vcl/Forms.h"

class TButton;
class TFrameFieldFormats;
class TPanel;

// "Saved Import Formats": the import layouts of one kind, to load one (load mode) or to choose or make
// the one the grid is saved into (save mode, with the frame's New).
class TfrmSaveLoadImportFormat : public TForm {
public:
    explicit TfrmSaveLoadImportFormat(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TfrmSaveLoadImportFormat"); }

    TPanel* pnlHeading = nullptr;
    TFrameFieldFormats* frFormats = nullptr;
    TButton* btnDeleteFormat = nullptr;
    TButton* btnCancel = nullptr;
    TButton* btnOK = nullptr;

    // Save mode shows the frame's New button.
    void SetSaveMode(bool save);
    bool SaveMode() const { return FSaveMode; }
    // A layout was chosen (and, in save mode, the overwrite of an existing one agreed to).
    bool Accepted = false;
    bool DoubleClicked = false;

private:
    void FormCreate();
    void FormShow();
    void btnOKClick();
    void frFormatslstFormatsDblClick();
    void btnDeleteFormatClick();
    void frFormatsbtnNewFormatClick();
    // Asks to overwrite the chosen layout, in save mode when it was not just made: whether it may.
    bool ConfirmOverwrite();
    bool FSaveMode = false;
};
