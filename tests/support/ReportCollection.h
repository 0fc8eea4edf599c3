#pragma once

#include "support/TestCollection.h"

namespace alv::test {

// The rows of the report collection, for the tests that look them up.
struct ReportCollectionIds {
    int beatles = 0; // "Beatles", The "The": printed "The Beatles"
    int piaf = 0; // "Édith Piaf", sort name "piaf, édith"
    int low = 0; // "Low", The Null
    int various = 0; // "Various Artists"
    int abbeyRoad = 0; // The Beatles
    int letItBe = 0; // The Beatles
    int secretName = 0; // Low
    int thingsLost = 0; // Low, no tracks
    int vieEnRose = 0; // Édith Piaf
    int summerHits = 0; // Various Artists, a compilation
    int pending = 0; // a disc waiting for its lookup: no artist, no title
    int roadTrip = 0; // play list "Road Trip", songs with files
    int momsMix = 0; // play list "Mom's Mix", songs without files
};

// Fills `c` with a case of everything the reports print. Albums in the
// album list's order (artist sort name, title), none rated "***":
//
// | album | genre / sub-genre | media | location | rating | year | slot | label |
// |---|---|---|---|---|---|---|---|
// | Abbey Road | Rock / British | CD | Home | ***** | 1969 | 0012 | Apple |
// | Let It Be | Null / Null | LP | Null | **** | 1970 | 0007 | Apple |
// | Secret Name | Genre / Meta | CD | On Loan | * | 1999 | | Kranky |
// | Things We Lost in the Fire | Say "Hi" / Greeting | CD | Home | | Null | | "" |
// | La Vie en rose | "" / Null | CD | Mom's | | 1950 | | Null |
// | Summer Hits | Pop / Null | CD | Home | | 2001 | | Hits Inc |
//
// - Tracks (duration, rating, TitleThe as beats per minute, track artist and
//   composer): Abbey Road "Come Together" 4:20 *** "120", "Something" 3:03
//   ***** "12.5" composer Harrison, "Octopus's Garden" 2:51 "The"; Let It Be
//   "Two of Us" 3:59 "-9E9", "Dig It" 12:01 "9999999999" (too large for a
//   whole number); Secret Name "Starfire" 5:02 ***; La Vie en rose "La Vie en
//   rose" 3:07 **; Summer Hits "Sunny Day" 3:30 *** by Alpha Band composer
//   Carla Bley, "Rainy Night" 4:10 by The Beta Singers, "Hometown" 2:45 with
//   an empty track artist. Things We Lost in the Fire has none.
// - Album composers: Abbey Road "Lennon/McCartney", Summer Hits "House Writer".
// - Abbey Road carries every detail: conductor, condition, catalog number,
//   both user fields, part 1 of 2, price 10.5 x 2, notes long enough to wrap.
// - Prices: Abbey Road 10.5 x 2, Let It Be 7.25 x 1, Secret Name 5 x 1, La Vie
//   en rose 3 x 3 (total 37.25). Trade: Abbey Road and Secret Name.
// - Loans: Secret Name is "On Loan", La Vie en rose is lent to "Anne" (on
//   2026-03-01), Things We Lost in the Fire is borrowed.
// - Lookup sessions: 1 holds Abbey Road and Let It Be, 2 holds Secret Name and
//   La Vie en rose, with their dates and times added; the pending row is in none.
// - Covers in the pictures folder: Abbey Road ("abbey1") and Let It Be
//   ("letitbe1"); La Vie en rose's ("vie1") is missing; Things We Lost in
//   the Fire has the unsafe key "../Outside", whose file exists outside it.
// - Pick lists: genres Rock (British, Classic), Say "Hi" (Greeting), Genre
//   (Meta), Pop (a Null sub-genre); media types CD, LP; locations Home, On
//   Loan, Mom's.
// - Play lists: "Road Trip" (list file "/lists/road trip.m3u") with "Come
//   Together" and "Sunny Day", each with its music file; "Mom's Mix" with "La
//   Vie en rose" (Null file) and "Starfire" ("" file).
ReportCollectionIds FillReportCollection(TestCollection& c);

} // namespace alv::test
