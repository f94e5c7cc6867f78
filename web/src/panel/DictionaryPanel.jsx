import { useState } from "preact/hooks";
import { Switch } from "../switch/Switch.jsx";
import { EnglishLookup } from "../lookups/EnglishLookup.jsx";
import { LorvanLookup } from "../lookups/LorvanLookup.jsx";

const TRACK_CLASSES =
  "group relative inline-flex h-6 w-11 shrink-0 cursor-pointer rounded-full border-2 border-transparent transition-colors duration-200 ease-in-out focus:outline-none focus:ring-2 focus:ring-indigo-600 focus:ring-offset-2 ";
const KNOB_CLASSES =
  "pointer-events-none inline-block h-5 w-5 transform rounded-full bg-white shadow ring-0 transition duration-200 ease-in-out ";

// What each direction shows; the view's key makes every change mount a fresh view.
const DIRECTIONS = {
  false: { label: "English To Lorvan", track: "bg-gray-200", knob: "translate-x-0", View: EnglishLookup, key: "english" },
  true: { label: "Lorvan To English", track: "bg-indigo-600", knob: "translate-x-5", View: LorvanLookup, key: "lorvan" },
};

// The direction switch with its label, above the one lookup view of the chosen direction.
export function DictionaryPanel() {
  const [lorvanToEnglish, setLorvanToEnglish] = useState(false);
  const { label, track, knob, View, key } = DIRECTIONS[lorvanToEnglish];
  return (
    <div className="container mx-auto p-2">
      <div className="p-1 bg-blue-950"></div>
      <div className="flex items-left space-x-4 justify-start p-4 bg-red-950">
        <div className="flex items-center">
          <Switch checked={lorvanToEnglish} onChange={setLorvanToEnglish} className={TRACK_CLASSES + track}>
            <span aria-hidden="true" className={KNOB_CLASSES + knob} />
          </Switch>
          <span className="ml-3 text-sm">
            <span className="font-medium text-white font-bokor">{label}</span>
          </span>
        </div>
      </div>
      <View key={key} />
      {" "}
    </div>
  );
}
