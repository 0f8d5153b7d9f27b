# Run after JUCE's LV2 helper has written a plug-in's dsp.ttl (cmake -P, with
# TTL set to its path). JUCE writes the maker's home page and mail address
# into it as they are, so an empty one becomes `<>`, which an LV2 host reads
# as the address of the file itself; no address is given, so both lines go.
file(READ "${TTL}" text)
string(REGEX REPLACE "[ \t]*foaf:(homepage|mbox) <> ;\n" "" text "${text}")
file(WRITE "${TTL}" "${text}")
