#pragma once

// The check of every report a test executable previews, prints or exports (installed by the GUI
// tests' main): texts drawn over one another or off the paper (QRTextOverlaps of the report engine)
// fail the running test, naming the report, the page and the texts.
void InstallReportCheck();
