#pragma once

// The individual animals of agistment away and agistment returns. With individual animals in use the
// mob lines of those jobs are followed by the animal selection page (agistment away: its mode 11 after
// the mob selection page; returns: its mode 12 after the returns page), which marks the animals going;
// these routines give its mob lines their stations and destinations and write the marked animals'
// moves, job rows and status inside the wizard's job transaction.
namespace AgistmentAnimals {

// The modes of the animal selection page for agistment away and returns.
constexpr int AwayMode = 11;
constexpr int ReturnMode = 12;

// The wizard's page list holds the animal page (152 away, 153 returns) after the page being shown.
bool AnimalPageFollows(int page);
// The animal page of the number is passed over by Next and Back (it has nothing to ask), and whether
// it was shown in this run (its own post then writes its animals).
bool AnimalPageSkipped(int page);
void SetAnimalPageSkipped(int page, bool skipped);
bool AnimalPageShown(int page);

// Agistment away: each mob line of the animal page takes the station of its work line (LSMobSelections
// by mob and paddock) as its second paddock and destination.
void SetAwayStations();

// Agistment returns, on leaving the returns page forwards: a mob line per work line (the mob at its
// station, head returning, the unidentified head there, the destination paddock) and the mob's
// animals at the station in the working list, each bound for the line's mob and paddock; the animals
// chosen before (back from the animal page, or an edited job's own) chosen again.
void PrepareReturnedAnimals();

// Writes the chosen animals of the working list: agistment away (mode 11) a move from where each
// stands to the new mob at the station, a job row and the status agisted away; returns (mode 12) a
// move from the station to the line's mob and paddock, a job row and the status current there. The
// number of animals written. Raises on any failure.
int PostChosenAnimals(int mode);

} // namespace AgistmentAnimals
