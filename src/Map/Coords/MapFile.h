#pragma once

#include "src/Shared/FileUtils.h"

#include <QString>

// The map library's file chores for its readers and writers of outside files. The primitives are
// the utility library's (FileUtils.h): OpenTextFile, OpenBinaryFile and their Close, the binary
// Read* and Write* in both byte orders, ParseStringEx with its delimiter, FileSizeEx,
// GetTemporaryPath and GetTemporaryFileName. Here: copies that tell why they failed, files on media
// that may be gone next time, short unique names, and paths. Paths use "/"; folder names end in it.

// Copies the source over the destination (a failed copy leaves the destination as it was) and makes
// the copy writable. A failure raises "Copy of "<source>" to "<destination>" failed! - is destination
// file read only?" when access is denied, else "... failed! (Code <n>)". A missing source raises
// "Source file "<source>" not found?!" when complainWhenMissing, else nothing happens.
void SafeCopyFile(const QString& source, const QString& destination, bool complainWhenMissing);
// True when the file lies on a removable medium ("removable disk"), a network volume or a path of
// the form //host/... ("network drive") or an optical disc ("CD Rom"); kind gets the words. False,
// kind untouched, for fixed and unknown volumes and for names without a folder.
bool IsFileTransient(const QString& fileName, QString& kind);
// For a file on a transient volume: newName becomes the destination's folder joined with the file's
// name, and the user is asked (Yes, No, Cancel) whether to copy it there; Yes makes the folder and
// copies the file (true). False for No, Cancel and files on fixed volumes.
bool CopyTransientFile(const QString& fileName, const QString& destination, QString& newName);
// A name in the same folder that fits eight characters and a three-letter extension and does not
// exist yet: the base name cut to make room for a number from 1 to 500; the name itself when it fits
// already or every number is taken.
QString GetUnique8Dot3FileName(const QString& fileName);
// The file's name in another folder.
QString ChangeFilePath(const QString& fileName, const QString& folder);
// The folder (FixPath) and the name (without one leading "/"), exactly one "/" between them.
QString JoinPath(const QString& folder, const QString& name);
// The folder without the characters no folder name may hold (* ? < " > | and backslashes), ending in "/".
QString FixPath(const QString& path);
// The name without / \ : * ? < " > |.
QString FixFileName(const QString& fileName);
// Empties the list and adds the full name of every entry of the folder that matches the pattern
// (wildcards * and ?; files and folders, hidden ones too, not "." and ".."); the number of entries.
int GetFilesInDirectory(const QString& folder, const QString& pattern, TStrings& list);
// The mount point of the first optical disc ("/media/ann/DISC/"); empty when there is none.
QString GetCDDrivePath();
