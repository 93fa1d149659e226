#pragma once

#include "src/Platform/Rtl/Object.h"

#include <QString>
#include <vector>

// What happens to a component that another one is told of.
enum TOperation { opInsert, opRemove };

// A named object with an owner. The owner keeps a list of the components it owns, in the order they
// came to it, finds them by name and frees them when it is freed itself. Forms, data modules, controls,
// datasets and the non-visual helpers of a form are components.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner = nullptr);
    // Frees every component it still owns (last first), then leaves its own owner.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    virtual QString Name() const { return FName; }
    virtual void SetName(const QString& name) { FName = name; }
    // The class name as the system writes it ("TButton"); derived classes say their own.
    virtual QString ClassName() const { return QStringLiteral("TComponent"); }

    TComponent* Owner() const { return FOwner; }
    // Moves the component to another owner (nullptr: no owner).
    void SetOwner(TComponent* owner);
    void InsertComponent(TComponent* component) { component->SetOwner(this); }
    void RemoveComponent(TComponent* component);

    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int index) const;
    // The owned component of that name, compared without regard to case; nullptr when none.
    virtual TComponent* FindComponent(const QString& name) const;
    // Index of this component in its owner's list, -1 without an owner.
    int ComponentIndex() const;

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    // Called once the owner has finished building the component and its siblings.
    virtual void Loaded() {}
    // Each of the two is told (Notification with opRemove) when the other is freed, so that a
    // component that refers to another one it does not own (a control and its image list) can let go.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);
    // True while the component is being freed.
    bool Destroying() const { return FDestroying; }

protected:
    // Marks the component as being freed; derived destructors that run handlers call it first.
    void BeginDestroy() { FDestroying = true; }
    // A component this one asked to be told of (FreeNotification) is being freed (opRemove).
    virtual void Notification(TComponent* /*component*/, TOperation /*operation*/) {}

private:
    std::vector<TComponent*> FFreeNotifies;
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    QString FName;
    int FTag = 0;
    bool FDestroying = false;
};
