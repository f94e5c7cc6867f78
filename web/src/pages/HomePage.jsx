import { DictionaryPanel } from "../panel/DictionaryPanel.jsx";

// The start page: header band, the panel, and the two footer bands.
export function HomePage() {
  return (
    <div className="flex flex-col min-h-screen">
      <div className="p-3 bg-blue-950">
        <h2 className="text-4xl font-bold mb-4 text-center text-white  font-bokor p-2">The Lorvan Dictionary</h2>
      </div>
      <main className="flex-grow">
        <DictionaryPanel />
      </main>
      <div className="p-2 bg-red-950">
        {" "}
        {/* One text node, so that the takeover finds exactly the text node the page holds. */}
        <p className="text-white text-center font-bokor">{" Made With \u2764\uFE0F in Velthorn. "}</p>
      </div>
      <div className="p-1 bg-blue-950">
        <p className="text-white text-center font-bokor">Version 1.0</p>
      </div>
    </div>
  );
}
