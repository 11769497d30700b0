<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Charsets</name>
    <message>
        <source>UTF-16 テキストファイル(*.txt)</source>
        <translation>UTF-16 text file (*.txt)</translation>
    </message>
    <message>
        <source>UTF-8 テキストファイル(*.txt)</source>
        <translation>UTF-8 text file (*.txt)</translation>
    </message>
    <message>
        <source>UTF-7 テキストファイル(*.txt)</source>
        <translation>UTF-7 text file (*.txt)</translation>
    </message>
    <message>
        <source>Shift_JIS テキストファイル(*.txt)</source>
        <translation>Shift_JIS text file (*.txt)</translation>
    </message>
    <message>
        <source>UTF-8 BOMなし (*.txt)</source>
        <translation>UTF-8 without BOM (*.txt)</translation>
    </message>
    <message>
        <source>EUC-JP テキストファイル(*.txt)</source>
        <translation>EUC-JP text file (*.txt)</translation>
    </message>
    <message>
        <source>ISO-2022-JP テキストファイル(*.txt)</source>
        <translation>ISO-2022-JP text file (*.txt)</translation>
    </message>
    <message>
        <source>UTF-16BE テキストファイル(*.txt)</source>
        <translation>UTF-16BE text file (*.txt)</translation>
    </message>
    <message>
        <source>UTF-16LE BOMなし (*.txt)</source>
        <translation>UTF-16LE without BOM (*.txt)</translation>
    </message>
</context>
<context>
    <name>ErrorText</name>
    <message>
        <source>ディスクの空き容量が足りません</source>
        <translation>Not enough free disk space</translation>
    </message>
    <message>
        <source>書き込みが許可されていません</source>
        <translation>Writing is not permitted</translation>
    </message>
    <message>
        <source>読み取り専用のファイルシステムです</source>
        <translation>The file system is read-only</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>フォルダです</source>
        <translation>It is a folder</translation>
    </message>
    <message>
        <source>パスの途中にフォルダでないものがあります</source>
        <translation>A part of the path is not a folder</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>入出力エラーが起きました</source>
        <translation>An input/output error occurred</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <translation>The file name is too long</translation>
    </message>
    <message>
        <source>シンボリックリンクの階層が深すぎます</source>
        <translation>Too many levels of symbolic links</translation>
    </message>
    <message>
        <source>別のファイルシステムへは移動できません</source>
        <translation>Cannot move to another file system</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>ファイルが使用中です</source>
        <translation>The file is in use</translation>
    </message>
    <message>
        <source>同じ名前のファイルが既にあります</source>
        <translation>A file of that name already exists</translation>
    </message>
    <message>
        <source>この名前や値は使えません</source>
        <translation>This name or value cannot be used</translation>
    </message>
    <message>
        <source>読み取りが許可されていません</source>
        <translation>Reading is not permitted</translation>
    </message>
    <message>
        <source>文字コード「%1」では書き込めません</source>
        <translation>Cannot be written in the encoding &quot;%1&quot;</translation>
    </message>
    <message>
        <source>結合文字列を文字コード「%1」に変換できません</source>
        <translation>The joint string cannot be converted to the encoding &quot;%1&quot;</translation>
    </message>
    <message>
        <source>内部エラーが起きました (%1)</source>
        <translation>An internal error occurred (%1)</translation>
    </message>
    <message>
        <source>ファイルではなくデバイスなので読み込みません</source>
        <translation>it is a device, not a file, so it is not read</translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>すべてのファイル(*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>テキスト ファイル (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>テキストファイル(*.txt)</source>
        <translation>Text file (*.txt)</translation>
    </message>
    <message>
        <source>%1の確認</source>
        <translation>Confirm %1</translation>
    </message>
    <message>
        <source>%1 は既に存在します。<byte value="xd"/>
上書きしますか?</source>
        <translation>%1 already exists.<byte value="xd"/>
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>順番</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>ファイルパス</source>
        <translation>File path</translation>
    </message>
    <message>
        <source>ファイルを開く</source>
        <translation>Open Files</translation>
    </message>
</context>
<context>
    <name>JoinFindings</name>
    <message>
        <source>読めないバイト列（%1 として不正）</source>
        <translation>unreadable bytes (not valid %1)</translation>
    </message>
    <message>
        <source>繋ぎ目:%1:%2: %3</source>
        <translation>joint:%1:%2: %3</translation>
    </message>
    <message>
        <source>「?」になった文字（繋ぎ目:行:桁: 文字）
</source>
        <translation>Characters written as &quot;?&quot; (joint:line:column: character)
</translation>
    </message>
    <message>
        <source>判定が疑わしいファイルがあります（リストの右クリック「文字コードの指定」で直せます）:</source>
        <translation>The encoding of some files is in doubt (right-click the list and use &quot;Set Encoding&quot; to correct it):</translation>
    </message>
    <message>
        <source>
%1: %2 かもしれません</source>
        <translation>
%1: may be %2</translation>
    </message>
    <message>
        <source>「?」になった文字（ファイル:行:桁: 文字）
</source>
        <translation>Characters written as &quot;?&quot; (file:line:column: character)
</translation>
    </message>
    <message>
        <source>
ほか %1 個</source>
        <translation>
and %1 more</translation>
    </message>
    <message>
        <source>判定が疑わしいファイルを候補の文字コードで読みました:</source>
        <translation>Files whose detected encoding was doubtful were read with the suggested encoding:</translation>
    </message>
</context>
<context>
    <name>JoinRunner</name>
    <message>
        <source>確認中（1 回目の読み込み）…</source>
        <translation>Checking (first reading)...</translation>
    </message>
    <message>
        <source>書き込み中（2 回目の読み込み）…</source>
        <translation>Writing (second reading)...</translation>
    </message>
    <message>
        <source>結合しています…</source>
        <translation>Joining...</translation>
    </message>
    <message>
        <source>%1
ファイル %2 / %3
%4 / %5 バイト</source>
        <translation>%1
File %2 of %3
%4 of %5 bytes</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>QtFileDialogs</name>
    <message>
        <source>フォルダー</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>%1 ファイル</source>
        <translation>%1 File</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>フォルダが見つかりません。
%1</source>
        <translation>The folder was not found.
%1</translation>
    </message>
</context>
<context>
    <name>VerdictText</name>
    <message>
        <source>混在</source>
        <translation>mixed</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message numerus="yes">
        <source>%1 バイト</source>
        <translation>
            <numerusform>%1 byte</numerusform>
            <numerusform>%1 bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 行</source>
        <translation>
            <numerusform>%1 line</numerusform>
            <numerusform>%1 lines</numerusform>
        </translation>
    </message>
    <message>
        <source>読み込めません</source>
        <translation>Cannot be read</translation>
    </message>
    <message>
        <source>（指定）</source>
        <translation> (given)</translation>
    </message>
    <message>
        <source>
判定が疑わしい: %1 かもしれません</source>
        <translation>
In doubt: may be %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>参照(&amp;R)</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>ファイルを選択ダイアログを表示します</source>
        <translation>Shows the dialog to choose files</translation>
    </message>
    <message>
        <source>↑(&amp;U)</source>
        <translation>&amp;Up</translation>
    </message>
    <message>
        <source>リストの順番を入れ替えます</source>
        <translation>Changes the order of the list</translation>
    </message>
    <message>
        <source>↓(&amp;D)</source>
        <translation>&amp;Down</translation>
    </message>
    <message>
        <source>削除(&amp;E)</source>
        <translation>R&amp;emove</translation>
    </message>
    <message>
        <source>選択ファイルをリストから削除します</source>
        <translation>Removes the selected file from the list</translation>
    </message>
    <message>
        <source>クリア(&amp;L)</source>
        <translation>C&amp;lear</translation>
    </message>
    <message>
        <source>リストをクリアします</source>
        <translation>Clears the list</translation>
    </message>
    <message>
        <source>クリア(&amp;C)</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>繋ぎ目文字列をクリアします</source>
        <translation>Clears the joint string</translation>
    </message>
    <message>
        <source>結合実行(&amp;J)</source>
        <translation>&amp;Join</translation>
    </message>
    <message>
        <source>テキスト結合を実行します</source>
        <translation>Joins the texts</translation>
    </message>
    <message>
        <source>結合するファイル</source>
        <translation>Files to join</translation>
    </message>
    <message>
        <source>ファイルの繋ぎ目に文字列挿入</source>
        <translation>Text inserted between files</translation>
    </message>
    <message>
        <source>文字コード</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>目次作成</source>
        <translation>Table of contents</translation>
    </message>
    <message>
        <source>繋ぎ目に挿入する文字列を入力して下さい</source>
        <translation>Type the text to insert between files</translation>
    </message>
    <message>
        <source>文字コードを意識せず結合(&amp;P)</source>
        <translation>&amp;Plain (bytes as they are)</translation>
    </message>
    <message>
        <source>全ファイルが同じ文字コードの時はこれを選択した方がいいです（高速）</source>
        <translation>Best when all files are in the same encoding (fast)</translation>
    </message>
    <message>
        <source>自動(&amp;A)</source>
        <translation>&amp;Auto</translation>
    </message>
    <message>
        <source>文字コードを統一して結合します（低速）</source>
        <translation>Joins the files in one encoding (slow)</translation>
    </message>
    <message>
        <source>タグ(&amp;T)</source>
        <translation>&amp;Tags</translation>
    </message>
    <message>
        <source>秀丸やサクラエディタでタグジャンプが使えます</source>
        <translation>Editors such as Hidemaru and Sakura Editor can jump from it to each file</translation>
    </message>
    <message>
        <source>ファイル名(&amp;N)</source>
        <translation>File &amp;names</translation>
    </message>
    <message>
        <source>各テキストの先頭にファイル名を付与します</source>
        <translation>Puts the file name before each text</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>ファイル参照(&amp;O)</source>
        <translation>&amp;Open Files...</translation>
    </message>
    <message>
        <source>結合(&amp;U)</source>
        <translation>&amp;Join</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>出力(&amp;O)</source>
        <translation>&amp;Output</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>参照(&amp;O)</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>選択ファイルを上に移動(&amp;U)</source>
        <translation>Move Selected File &amp;Up</translation>
    </message>
    <message>
        <source>選択ファイルを下に移動(&amp;D)</source>
        <translation>Move Selected File &amp;Down</translation>
    </message>
    <message>
        <source>名前順に並べ替え(&amp;N)</source>
        <translation>Sort by &amp;Name</translation>
    </message>
    <message>
        <source>削除(&amp;R)</source>
        <translation>&amp;Remove</translation>
    </message>
    <message>
        <source>次のファイルは見つからないためリストに加えませんでした:
</source>
        <translation>These files were not found and were not added to the list:
</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>結合に失敗しました。</source>
        <translation>The join failed.</translation>
    </message>
    <message>
        <source>結合するファイルがありません</source>
        <translation>There are no files to join</translation>
    </message>
    <message>
        <source>リストのファイルが見つかりませんでした。</source>
        <translation>The files of the list were not found.</translation>
    </message>
    <message>
        <source>結合しました: %1</source>
        <translation>Joined: %1</translation>
    </message>
    <message>
        <source>次のファイルは結合しませんでした:</source>
        <translation>These files were not joined:</translation>
    </message>
    <message>
        <source>
%1: 見つかりません</source>
        <translation>
%1: not found</translation>
    </message>
    <message numerus="yes">
        <source>出力の文字コードで表せない文字 %1 個を「?」に置き換えました。</source>
        <translation>
            <numerusform>%1 character that the output encoding cannot hold was replaced with &quot;?&quot;.</numerusform>
            <numerusform>%1 characters that the output encoding cannot hold were replaced with &quot;?&quot;.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ファイルの中の読めないバイト列 %1 か所を「?」にしました。</source>
        <translation>
            <numerusform>%1 unreadable byte sequence in the files was written as &quot;?&quot;.</numerusform>
            <numerusform>%1 unreadable byte sequences in the files were written as &quot;?&quot;.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>ファイル名のうちロケールの文字コード（UTF-8）として正しくないバイト %1 個を、見出しと目次で「?」にしました:</source>
        <translation>
            <numerusform>%1 byte of file names that is not valid in the locale&apos;s encoding (UTF-8) was written as &quot;?&quot; in the headings and the table of contents:</numerusform>
            <numerusform>%1 bytes of file names that are not valid in the locale&apos;s encoding (UTF-8) were written as &quot;?&quot; in the headings and the table of contents:</numerusform>
        </translation>
    </message>
    <message>
        <source>文字コードの違うファイルをそのまま結合しました（%1）。文字コードを揃えるには「自動」を選んで下さい。</source>
        <translation>Files in different encodings were joined as they are (%1). To write them in one encoding, choose &quot;Auto&quot;.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>日本語(&amp;J)</source>
        <translation>&amp;Japanese</translation>
    </message>
    <message>
        <source>English(&amp;E)</source>
        <translation>&amp;English</translation>
    </message>
    <message>
        <source>表示言語は次に起動したときから変わります。
The language changes when Wyndle starts next.</source>
        <translation>The language changes when Wyndle starts next.</translation>
    </message>
    <message>
        <source>改行コードをそのまま(&amp;K)</source>
        <translation>&amp;Keep Line Breaks</translation>
    </message>
    <message>
        <source>改行を CR LF に統一(&amp;W)</source>
        <translation>All Line Breaks CR LF (&amp;Windows)</translation>
    </message>
    <message>
        <source>改行を LF に統一(&amp;L)</source>
        <translation>All Line Breaks &amp;LF</translation>
    </message>
    <message>
        <source>改行を CR に統一(&amp;M)</source>
        <translation>All Line Breaks CR (old &amp;Mac)</translation>
    </message>
    <message>
        <source>各ファイルの末尾に改行を補う(&amp;E)</source>
        <translation>&amp;End Each File with a Line Break</translation>
    </message>
    <message>
        <source>名前順に並べ替え(&amp;S)</source>
        <translation>&amp;Sort by Name</translation>
    </message>
    <message>
        <source>目次をタグジャンプ形式で (出力(行): 入力)(&amp;T)</source>
        <translation>&amp;Table of Contents as Tag Jumps (output(line): input)</translation>
    </message>
    <message>
        <source>目次を grep 形式で (出力:行: 入力)(&amp;G)</source>
        <translation>Table of Contents in &amp;grep Form (output:line: input)</translation>
    </message>
    <message>
        <source>目次に出力のフルパスを書く(&amp;P)</source>
        <translation>Output&apos;s Full &amp;Path in the Table of Contents</translation>
    </message>
    <message>
        <source>見つかりません（追加した後で削除されたか移動されました）</source>
        <translation>Not found (deleted or moved after it was added)</translation>
    </message>
    <message>
        <source>結合のプレビュー(&amp;P)</source>
        <translation>Join &amp;Preview...</translation>
    </message>
    <message>
        <source>文字コードの指定(&amp;E)</source>
        <translation>Set &amp;Encoding</translation>
    </message>
    <message>
        <source>自動判定</source>
        <translation>Auto-detect</translation>
    </message>
    <message>
        <source>自動判定(&amp;A)</source>
        <translation>&amp;Auto-detect</translation>
    </message>
    <message>
        <source>（候補）</source>
        <translation> (suggested)</translation>
    </message>
    <message>
        <source>判定中…</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>（見つかりません）</source>
        <translation>(missing) </translation>
    </message>
    <message>
        <source>（結果を確認しています…）</source>
        <translation> (checking the result...)</translation>
    </message>
    <message>
        <source>表示言語 / Language(&amp;G)</source>
        <translation>Lan&amp;guage</translation>
    </message>
    <message>
        <source>Wyndle リスト(*.wyndlelist)</source>
        <translation>Wyndle list (*.wyndlelist)</translation>
    </message>
    <message>
        <source>リストを開けませんでした。</source>
        <translation>The list could not be opened.</translation>
    </message>
    <message>
        <source>リストを開く(&amp;L)...</source>
        <translation>Open &amp;List...</translation>
    </message>
    <message>
        <source>リストを保存(&amp;S)...</source>
        <translation>&amp;Save List...</translation>
    </message>
    <message>
        <source>最近使ったリスト(&amp;R)</source>
        <translation>&amp;Recent Lists</translation>
    </message>
    <message>
        <source>選択ファイルを先頭に移動(&amp;T)</source>
        <translation>Move Selected Files to the &amp;Top</translation>
    </message>
    <message>
        <source>選択ファイルを末尾に移動(&amp;B)</source>
        <translation>Move Selected Files to the &amp;Bottom</translation>
    </message>
    <message>
        <source>
%1
%2 行目が読めません。</source>
        <translation>
%1
Line %2 cannot be read.</translation>
    </message>
    <message>
        <source>改行を含む名前はリストに書けません。
%1</source>
        <translation>A name that holds a line break cannot be written in a list.
%1</translation>
    </message>
    <message>
        <source>リストを保存できませんでした。
</source>
        <translation>The list could not be saved.
</translation>
    </message>
    <message>
        <source>リストを開く</source>
        <translation>Open List</translation>
    </message>
    <message>
        <source>リスト</source>
        <translation>list</translation>
    </message>
    <message>
        <source>リストを保存</source>
        <translation>Save List</translation>
    </message>
    <message>
        <source>疑わしい判定は候補で読む(&amp;D)</source>
        <translation>Read &amp;Doubtful Files with the Suggested Encoding</translation>
    </message>
    <message>
        <source>設定ファイル %1 は通常のファイルではないため、読み込まず、保存もしません。</source>
        <translation>The settings file %1 is not a regular file, so it is neither read nor saved.</translation>
    </message>
    <message>
        <source>設定ファイル %1 は 16 MiB より大きいため、読み込まず、保存もしません。</source>
        <translation>The settings file %1 is larger than 16 MiB, so it is neither read nor saved.</translation>
    </message>
    <message>
        <source>設定ファイル %1 (またはそのリンク先) は別のユーザーのものか通常のファイルではないため、設定を保存しません。</source>
        <translation>The settings file %1 (or what its link points to) belongs to another user or is not a regular file, so the settings are not saved.</translation>
    </message>
    <message>
        <source>その他…(&amp;O)</source>
        <translation>&amp;Other...</translation>
    </message>
</context>
<context>
    <name>wyndle::HelpMenu</name>
    <message>
        <source>作者 Quorvan</source>
        <translation>by Quorvan</translation>
    </message>
    <message>
        <source>%1 が見つかりませんでした。探した場所:
%2</source>
        <translation>%1 was not found. Looked in:
%2</translation>
    </message>
    <message>
        <source>ReadMe を開くプログラムが見つかりませんでした。
次のファイルをテキストエディターなどで開いてください。

</source>
        <translation>No program was found to open the ReadMe.
Please open this file in a text editor.

</translation>
    </message>
    <message>
        <source>作者のHPを開くブラウザーが見つかりませんでした。
次のアドレスをブラウザーで開いてください。

</source>
        <translation>No browser was found to open the author&apos;s home page.
Please open this address in a browser.

</translation>
    </message>
    <message>
        <source>ReadMeを開く(&amp;R)...</source>
        <translation>Open &amp;ReadMe...</translation>
    </message>
    <message>
        <source>作者のHPへ(&amp;H)</source>
        <translation>Author&apos;s &amp;Home Page</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;V)...</source>
        <translation>&amp;Version...</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>wyndle::OtherCharsetDialog</name>
    <message>
        <source>その他の文字コード</source>
        <translation>Other Encodings</translation>
    </message>
    <message>
        <source>絞り込み(&amp;F):</source>
        <translation>&amp;Filter:</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>wyndle::PreviewDialog</name>
    <message>
        <source>結合のプレビュー</source>
        <translation>Join Preview</translation>
    </message>
    <message>
        <source>順番</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>文字コード</source>
        <translation>Encoding</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>改行</source>
        <translation>Line breaks</translation>
    </message>
    <message>
        <source>行数</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>%1 で表せない文字</source>
        <translation>Not in %1</translation>
    </message>
    <message>
        <source>表せない文字を調べる出力(&amp;O):</source>
        <translation>&amp;Output to check the characters against:</translation>
    </message>
    <message>
        <source>自動判定 (%1)</source>
        <translation>Auto-detect (%1)</translation>
    </message>
    <message>
        <source>自動判定</source>
        <translation>Auto-detect</translation>
    </message>
    <message>
        <source>（疑わしい: %1 かもしれません）</source>
        <translation> (in doubt: may be %1)</translation>
    </message>
    <message>
        <source>読み込めません</source>
        <translation>Cannot be read</translation>
    </message>
    <message>
        <source>判定中…</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>このファイルは読み込めません: %1</source>
        <translation>This file cannot be read: %1</translation>
    </message>
    <message>
        <source>このファイルは見つかりません（追加した後で削除されたか移動されました）: %1</source>
        <translation>This file was not found (deleted or moved after it was added): %1</translation>
    </message>
    <message>
        <source>空のファイルです</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>その他…</source>
        <translation>Other...</translation>
    </message>
</context>
</TS>
