#pragma once

// "Add Clone Name": the name dialog of a clone of a grape variety (Vit_Clones) and, in its rootstock
// mode, of a rootstock (Vit_Rootstocks).

#include "Shared/Shell/BaseForms.h"

#include <memory>

class TDBEdit;
class TkxQuery;
class TLabel;

class TAddCloneName : public T_KeyDlgDBTranForm {
public:
    // Clone mode on the variety, or rootstock mode; adding when the name is empty.
    TAddCloneName(TComponent* owner, bool rootstock, const QString& name, int varietyID);
    QString ClassName() const override { return QStringLiteral("TAddCloneName"); }

    TkxPanel* paTitle = nullptr;
    TLabel* lbName = nullptr;
    TDBEdit* edName = nullptr;
    std::unique_ptr<TkxQuery> qryNames;

    bool Rootstock = false;
    bool Adding = false;
    QString OldName;
    int VarietyID = -1;

    void btOKClick();

private:
    QString Noun() const;
    QString Table() const;
    QString NameField() const;
};

// Adds (an empty name) or renames a clone of the variety; true when saved, with the name, the variety
// and, when renaming, the clone's ID given back. Adding sets the variety and clone IDs to -1 until the
// clone is saved. A clone that cannot be found raises "Unable to locate Edit Record".
bool EditCloneName(QString& Name, int& VarietyID, int& CloneID);
// Adds a rootstock by name; true when saved.
bool AddRootstockName();
