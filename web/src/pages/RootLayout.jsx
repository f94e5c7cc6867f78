import "../styles/globals.css";

// Page metadata that the document head carries after the page's scripts.
export const metadata = {
  title: "eLorvanDictionary",
  description: "English to Lorvan Dictionary",
  icon: { href: "/favicon.ico", type: "image/x-icon", sizes: "256x256" },
};

// Wraps every page. It is rendered ahead of time only: nothing in it is live.
export function RootLayout({ children }) {
  return (
    <html lang="en">
      <body className="antialiased">{children}</body>
    </html>
  );
}
