#pragma once

// The line styles of a pen, shared by the interface's drawing surface and the charts so that a form
// can use both.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
