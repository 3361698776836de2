#pragma once

#include "client/masterdata/lists/ListDesign.h"

// A reference list whose rows each carry a picture file: the list's design with the picture
// folder and the controls of its edit panel.
struct PictureListDesign
{
    ListDesign list;
    // The folder of the pictures below the client program's folder, with forward slashes.
    QString pictureFolder;
    // The key edit's label; the teeth list's key is typed by the user.
    QString keyCaptionA;
    QString keyCaptionE;
    bool keyEditable = false;
    // The name edits, absent from the teeth list; 0: as long as the field.
    bool hasNames = true;
    int nameLength = 0;
    QString imageName;
};

// The number of every picture list's question before a picture is deleted.
inline constexpr int DeletePictureMessage = 1;

// The folders of the four lists.
inline constexpr const char *TeethPictureFolder = "Photos/Teeth";
inline constexpr const char *TeethDescriptionPictureFolder = "Photos/TeethDescription";
inline constexpr const char *ContactPointsPictureFolder = "Photos/ContactPoints";
inline constexpr const char *SaddleRelationsPictureFolder = "Photos/SaddleRelations";

PictureListDesign TeethListDesign();
PictureListDesign TeethDescriptionListDesign();
PictureListDesign ContactPointsListDesign();
PictureListDesign SaddleRelationsListDesign();
