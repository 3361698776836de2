#pragma once

// Enumerations that the bilingual controls share, in the order and with the names the forms
// use.

enum TxTextStyle { TxNormal, Tx3D, TxShadow };

enum TxGradDir {
    TxTopToBottom,
    TxBottomToTop,
    TxLeftToRight,
    TxRightToLeft,
    TxEdgesToCenter,
    TxCenterToEdges,
    TxHCenterToEdges,
    TxEdgesToHCenter,
    TxVCenterToEdges,
    TxEdgesToVCenter,
    TxTopLeft,
    TxBottomLeft,
    TxTopRight,
    TxBottomRight,
    TxEllipticIn,
    TxEllipticOut,
};

// Horizontal alignment as designed for left-to-right; right-to-left swaps left and right.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TTextLayout { tlTop, tlCenter, tlBottom };

enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

// What a dialog's exec() answers when a button with that modal result ends it.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
