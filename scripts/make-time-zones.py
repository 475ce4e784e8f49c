#!/usr/bin/python3
"""Writes resources/time_zones.csv from libphonenumber's data (Debian's python3-phonenumbers).

Each row is a dialling prefix of the North American numbering plan (an area code, or an area code
and the first digits of its exchange where the area code spans zones), the country it is in, the
state (or province) its area code belongs to, and the IANA zones it may be in. The longest prefix
that matches a number wins.

    scripts/make-time-zones.py [FILE]          write FILE (default resources/time_zones.csv)
    scripts/make-time-zones.py --check FILE    compare FILE with python3-phonenumbers: for every
                                               prefix it holds, a number that the prefix decides
                                               must have the zones and state the library gives
"""

import sys

import phonenumbers
from phonenumbers import geocoder, timezone
from phonenumbers.geodata import GEOCODE_DATA
from phonenumbers.tzdata import TIMEZONE_DATA

STATES = {
    "Alabama": "AL", "Alaska": "AK", "Arizona": "AZ", "Arkansas": "AR", "California": "CA",
    "Colorado": "CO", "Connecticut": "CT", "Delaware": "DE", "Florida": "FL", "Georgia": "GA",
    "Hawaii": "HI", "Idaho": "ID", "Illinois": "IL", "Indiana": "IN", "Iowa": "IA",
    "Kansas": "KS", "Kentucky": "KY", "Louisiana": "LA", "Maine": "ME", "Maryland": "MD",
    "Massachusetts": "MA", "Michigan": "MI", "Minnesota": "MN", "Mississippi": "MS",
    "Missouri": "MO", "Montana": "MT", "Nebraska": "NE", "Nevada": "NV", "New Hampshire": "NH",
    "New Jersey": "NJ", "New Mexico": "NM", "New York": "NY", "North Carolina": "NC",
    "North Dakota": "ND", "Ohio": "OH", "Oklahoma": "OK", "Oregon": "OR", "Pennsylvania": "PA",
    "Rhode Island": "RI", "South Carolina": "SC", "South Dakota": "SD", "Tennessee": "TN",
    "Texas": "TX", "Utah": "UT", "Vermont": "VT", "Virginia": "VA", "Washington State": "WA",
    "West Virginia": "WV", "Wisconsin": "WI", "Wyoming": "WY", "Washington D.C.": "DC",
    "Philadelphia": "PA",
    # Canada's provinces and territories
    "Alberta": "AB", "British Columbia": "BC", "Manitoba": "MB", "New Brunswick": "NB",
    "Newfoundland and Labrador": "NL", "Nova Scotia/Prince Edward Island": "NS/PE",
    "Ontario": "ON", "Quebec": "QC", "Saskatchewan": "SK",
    "Northwest Territories/Nunavut/Yukon": "NT/NU/YT",
}
# The territories the United States' rules cover, by their region codes.
US_TERRITORIES = {"PR", "GU", "VI", "AS", "MP"}

HEADER = """\
# Time zones of North American numbers by dialling prefix. Made by scripts/make-time-zones.py
# from libphonenumber's time-zone and geocoding data, python3-phonenumbers {version}
# (Copyright (C) The Libphonenumber Authors, Apache License 2.0). Do not edit by hand: run the
# script again. A copy in the working folder's resources/ overrides this file.
# prefix: the area code, or the area code and the first digits of the exchange; the longest
#   prefix that matches a number wins. A number no prefix matches has no known zone.
# country: the region the area code is in (US for the states and the US territories).
# states: the state, territory or province of the area code ("/" between several; blank when
#   the data names none).
# zones: the IANA zones a number of the prefix may be in, separated by spaces.
prefix,country,states,zones
"""


def state_of_name(name):
    if name in STATES:
        return STATES[name]
    # "Chicago, IL", "Montreal, QC": a place and its state's postal code.
    if ", " in name:
        code = name.rsplit(", ", 1)[1]
        if len(code) == 2 and code.isalpha() and code.isupper():
            return code
    return None


def area_state(area, region):
    """The state of an area code: the geocoder's name for the area code, else the postal code
    most of its exchanges' places carry, else the territory's own code."""
    if region in US_TERRITORIES:
        return region
    entry = GEOCODE_DATA.get("1" + area)
    if entry and "en" in entry:
        state = state_of_name(entry["en"])
        if state:
            return state
    counts = {}
    for key, value in GEOCODE_DATA.items():
        if key.startswith("1" + area) and len(key) > 4 and "en" in value:
            state = state_of_name(value["en"])
            if state:
                counts[state] = counts.get(state, 0) + 1
    if counts:
        return max(sorted(counts), key=lambda s: counts[s])
    return ""


def region_of(area):
    number = phonenumbers.parse("+1" + area + "2345678")
    region = phonenumbers.region_code_for_number(number)
    if not region:
        region = geocoder.region_code_for_country_code(1)  # pragma: no cover
    return region


def rows():
    areas = {}
    out = []
    for key in sorted(TIMEZONE_DATA, key=lambda k: (k[:4], len(k), k)):
        if not key.startswith("1") or len(key) < 4:
            continue
        area = key[1:4]
        if area not in areas:
            region = region_of(area)
            country = "US" if region in US_TERRITORIES else (region or "")
            areas[area] = (country, area_state(area, region))
        country, state = areas[area]
        zones = " ".join(TIMEZONE_DATA[key])
        out.append((key[1:], country, state, zones))
    return out


def write(path):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(HEADER.format(version=phonenumbers.__version__))
        for prefix, country, state, zones in rows():
            f.write(f"{prefix},{country},{state},{zones}\n")


def check(path):
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or line.startswith("prefix,"):
                continue
            prefix, country, state, zones = line.rstrip("\n").split(",")
            table[prefix] = (country, state, zones.split(" "))
    wrong = 0
    for prefix, (country, state, zones) in table.items():
        # A number that this prefix decides: no longer prefix of the table matches it.
        number = None
        for n in range(10 ** (10 - len(prefix))):
            candidate = prefix + str(n).zfill(10 - len(prefix))
            if not any(candidate.startswith(p) and len(p) > len(prefix) for p in table
                       if p.startswith(prefix)):
                number = candidate
                break
            if n > 2000:
                break
        if number is None:
            continue
        parsed = phonenumbers.parse("+1" + number)
        expected = list(timezone.time_zones_for_geographical_number(parsed))
        if expected != zones:
            print(f"{prefix}: zones {zones}, python3-phonenumbers gives {expected}")
            wrong += 1
        region = region_of(prefix[:3])
        expected_country = "US" if region in US_TERRITORIES else region
        expected_state = area_state(prefix[:3], region)
        if (country, state) != (expected_country, expected_state):
            print(f"{prefix}: {country} {state}, expected {expected_country} {expected_state}")
            wrong += 1
    generated = {r[0] for r in rows()}
    for prefix in sorted(generated - set(table)):
        print(f"{prefix}: missing from {path}")
        wrong += 1
    print(f"{len(table)} prefixes checked against python3-phonenumbers {phonenumbers.__version__}"
          f", {wrong} differ")
    return 1 if wrong else 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        sys.exit(check(sys.argv[2]))
    write(sys.argv[1] if len(sys.argv) > 1 else "resources/time_zones.csv")
