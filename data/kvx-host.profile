# Host profile of kvx-host, the stand-in session; the forms of an agency's host go in a
# file like this one, given to kvx with --profile or stored as HostProfile.
office.query  = JD*OFFICE
office.answer = ^OFFICE PROFILE$
office.id     = ^OFFICE ID\s*:\s*(?<office>.*?)\s*$
lookup.query  = DAC{text}
lookup.count  = ^ENTRIES: (?<count>\d{1,4})(?: OF \d+ SHOWN)?$
lookup.entry  = ^(?<code>[A-Z]{3})(?:\t| \| )(?<name>[^\t|]*)(?:\t| \| )(?<city>[^\t|]*)(?:\t| \| )(?<country>[^\t|]*)$
refusal       = ^INVALID FORMAT\b
pricing.total = ^TOTAL\b
screen.prompt = ^>\s*$
