#pragma once

// The fill styles of a brush, shared by the interface controls and the charts so that a form can use
// both.
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
