#pragma once

#include <iterator>

// An order's patient photos: photo n (1 to PatientPhotoCount) is named in Orders.Photo_n and
// kept as a file in its folder below the user's photos path (Settings row 109).
inline constexpr const char *PatientPhotoFolders[] = {"Photos", "Photos2", "Photos3"};
inline constexpr int PatientPhotoCount = static_cast<int>(std::size(PatientPhotoFolders));

// The folder of photo n; null for a number that names no photo.
constexpr const char *PatientPhotoFolderName(int photo)
{
    return photo >= 1 && photo <= PatientPhotoCount ? PatientPhotoFolders[photo - 1] : nullptr;
}
